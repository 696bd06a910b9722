/*
 * Checks the blob, value and password functions of the pipeline against bytes made with separately
 * created modules. The fixture owns a lock and two managers, selects and keys their modules in its
 * constructor and hands out references to them in p_. Each test gets a fresh fixture, so a key
 * changed in one test does not reach another. The lock is probed from a second thread, since the
 * recursive mutex would let its owning thread in again.
 */
#include "dataproc/data_pipeline.h"

#include <gtest/gtest.h>

#include <future>
#include <random>
#include <string>
#include <vector>

#include "dataproc/comp_algo_zlib.h"
#include "dataproc/enc_algo.h"
#include "dataproc/hash.h"
#include "dataproc/testdata/vector_file.h"
#include "dataproc/zlib_error.h"

namespace dataproc {
namespace {

// The same seed gives the same bytes on every run; each generator output is cut to its low byte.
std::string Noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

std::string Text(std::size_t n) {
  // Whole 35-byte phrases are added until n is reached or passed, then the excess is cut: for n =
  // 9000, 258 phrases give 9030 bytes and 30 are dropped.
  std::string s;
  while (s.size() < n) s += "synonym, alternative, replacement; ";
  s.resize(n);
  return s;
}

// A database file's processing state: both managers selected and keyed.
class Pipeline : public ::testing::Test {
 protected:
  Pipeline() {
    compress_.SelectModule("ZLIB");
    encrypt_.SelectModule("Blowfish");
    // Mode and password need a selected module; without one the manager raises "General error".
    encrypt_.SetMode(chCBC);
    encrypt_.SetPassword("pw");
  }

  // The expected stored bytes, made with module instances of their own.
  static std::string Expected(const std::string& plain, bool compress, bool encrypt) {
    std::string bytes = plain;
    if (compress) {
      TCompAlgo_Zlib zlib(nullptr);
      TMemoryStream in{std::string_view(bytes)}, out;
      zlib.EncodeStream(&in, &out, -1);
      bytes = out.ToString();
    }
    if (encrypt) {
      TEncAlgo_Blowfish cipher(nullptr);
      cipher.SetMode(chCBC);
      cipher.SetPassword("pw");
      // Source and target are the same buffer, so the cipher overwrites the bytes in place.
      cipher.EncodeBytes(bytes.data(), bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    return bytes;
  }

  // Uses whatever key the fixture's cipher holds at the moment, so equal results before and after
  // a step show that the key did not change.
  std::string Encrypted(const std::string& value) {
    std::string out(value.size(), '\0');
    EncodeValue(p_, value.data(), out.data(), true, static_cast<std::int64_t>(value.size()));
    return out;
  }

  std::recursive_mutex lock_;
  TCompressMgr compress_;
  TEncryptMgr encrypt_;
  TDataProcessors p_{compress_, encrypt_, lock_};
};

TEST_F(Pipeline, BlobsAreStoredAsEncryptOfCompressAndReadBack) {
  // The sizes are 0, 1, 20000, 10000 and 9005 bytes. 1 and 9005 are no multiples of Blowfish's
  // 8-byte block, so encrypting them uncompressed covers a partial last block.
  const std::string payloads[] = {"", "x", Text(20000), Noise(10000, 1), Noise(5, 2) + Text(9000)};
  for (const std::string& plain : payloads) {
    for (int flags = 0; flags < 4; ++flags) {
      // Bit 0 turns on compression and bit 1 encryption: flags 2 only encrypts, flags 3 does both.
      const bool compress = flags & 1, encrypt = flags & 2;
      SCOPED_TRACE(std::to_string(plain.size()) + " flags " + std::to_string(flags));
      const std::string expected = Expected(plain, compress, encrypt);

      TMemoryStream source{std::string_view(plain)};
      // The source is left at its end and the target holds old bytes; neither may influence the
      // result.
      source.SetPosition(static_cast<std::int64_t>(plain.size()));
      TMemoryStream stored{std::string_view("stale")};
      EncodeBlob(p_, source, stored, compress, encrypt);
      // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary payload.
      EXPECT_TRUE(stored.ToString() == expected);
      TMemoryStream back{std::string_view("stale")};
      DecodeBlob(p_, stored, back, compress, encrypt);
      EXPECT_TRUE(back.ToString() == plain);

      // The same with source and target one stream.
      TMemoryStream one{std::string_view(plain)};
      EncodeBlob(p_, one, one, compress, encrypt);
      EXPECT_TRUE(one.ToString() == expected);
      DecodeBlob(p_, one, one, compress, encrypt);
      EXPECT_TRUE(one.ToString() == plain);
    }
  }
}

TEST_F(Pipeline, EqualValuesEncryptToEqualBytes) {
  const std::string a = Encrypted("value 12");
  EXPECT_NE(a, "value 12");
  // If this value left its CBC chain behind, the next encryption of "value 12" would give
  // different bytes.
  Encrypted("another value in between");
  EXPECT_EQ(Encrypted("value 12"), a);

  std::string back(a.size(), '\0');
  DecodeValue(p_, a.data(), back.data(), true, static_cast<std::int64_t>(a.size()));
  EXPECT_EQ(back, "value 12");

  // Without encryption a value is copied unchanged, also onto itself.
  std::string plain = "exempt";
  std::string copy(plain.size(), '\0');
  EncodeValue(p_, plain.data(), copy.data(), false, 6);
  EXPECT_EQ(copy, "exempt");
  DecodeValue(p_, copy.data(), copy.data(), false, 6);
  EXPECT_EQ(copy, "exempt");
  std::string in_place = "value 12";
  EncodeValue(p_, in_place.data(), in_place.data(), true, 8);
  EXPECT_EQ(in_place, a);
}

TEST_F(Pipeline, ModuleErrorsPassThroughAndReleaseTheLock) {
  // The explicit length of 11 is needed because the literal contains zero bytes; without it the
  // view would end after the first byte.
  TMemoryStream stored{std::string_view("\x10\x00\x00\x00garbage", 11)};
  TMemoryStream out;
  EXPECT_THROW(DecodeBlob(p_, stored, out, true, false), EDecompressionError);
  // The test's own thread could lock the recursive mutex even if it still held it, so another
  // thread has to try. A lock it gets is released again at once.
  auto other_thread_locks = [&] {
    return std::async(std::launch::async,
                      [&] {
                        const bool got = lock_.try_lock();
                        if (got) lock_.unlock();
                        return got;
                      })
        .get();
  };
  EXPECT_TRUE(other_thread_locks());
}

TEST(PipelineLock, HeldWhileModulesRun) {
  std::recursive_mutex lock;
  std::vector<bool> other_thread_could_lock;
  // Runs inside the pipeline call and waits for the other thread. That thread must use try_lock: a
  // blocking lock would deadlock, as the waiting thread holds the mutex.
  auto probe = [&](void*, std::int32_t) {
    other_thread_could_lock.push_back(std::async(std::launch::async, [&] {
                                        const bool got = lock.try_lock();
                                        if (got) lock.unlock();
                                        return got;
                                      }).get());
  };
  TCompressMgr compress;
  TEncryptMgr encrypt(nullptr, probe, probe);
  encrypt.SelectModule("Gost");
  encrypt.SetPassword("pw");
  TDataProcessors p{compress, encrypt, lock};
  TMemoryStream plain{std::string_view("some blob")}, stored;
  EncodeBlob(p, plain, stored, false, true);
  // Without this check the loop below would pass even if no progress event had fired.
  ASSERT_FALSE(other_thread_could_lock.empty());
  for (bool could : other_thread_could_lock) EXPECT_FALSE(could);
}

TEST(PasswordCheck, CheckTextIsTheBase64FormOfTheShaDigest) {
  int checked = 0;
  for (const auto& r : testing::ReadVectorFile("sha0.txt")) {
    if (r[0] != "1") continue;
    const std::string digest = testing::FromHex(r[2]);
    EXPECT_EQ(PasswordCheckText(testing::FromHex(r[1])),
              DigestBase64(reinterpret_cast<const std::uint8_t*>(digest.data()), digest.size()));
    ++checked;
  }
  // Fails when no row was selected, since the loop would then have compared nothing.
  EXPECT_GT(checked, 0);
}

TEST_F(Pipeline, PasswordCheckKeysTheCipherOnlyOnAMatch) {
  std::string field = PasswordCheckText("secret");
  ASSERT_LE(field.size(), 28u);
  // Zero bytes pad the text to a field of 129 bytes; the check has to stop at the first of them.
  field.resize(129, '\0');
  const std::string before = Encrypted("sample!!");

  std::string other_case = PasswordCheckText("secret");
  // Raises only the first lower-case letter, so the two texts differ in nothing but case. The
  // assertion after the loop catches a text without such a letter.
  for (char& c : other_case) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      break;
    }
  }
  ASSERT_NE(other_case, PasswordCheckText("secret"));
  // The mismatches come first, while the cipher still has the fixture's key, so the sample must
  // encrypt as before. The matches after them change the key to "secret".
  const struct {
    std::string password, field;
    bool ok;
  } cases[] = {{"Secret", field, false},
               {"secret", other_case, false},
               {"secret", PasswordCheckText("secret") + std::string("\0junk", 5), true},
               {"secret", field, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckPassword(p_, c.password, c.field), c.ok) << c.password;
    if (!c.ok) {
      EXPECT_EQ(Encrypted("sample!!"), before) << "key changed";
    }
  }
  // A separate CBC cipher with the new password must agree, which also shows that the match kept
  // the mode set by the fixture.
  TEncAlgo_Blowfish expected(nullptr);
  expected.SetMode(chCBC);
  expected.SetPassword("secret");
  std::string sample = "sample!!";
  expected.EncodeBytes(sample.data(), sample.data(), 8);
  EXPECT_EQ(Encrypted("sample!!"), sample);
}

}  // namespace
}  // namespace dataproc
