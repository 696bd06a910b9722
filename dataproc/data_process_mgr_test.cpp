/*
 * Tests how the managers select, keep and replace modules, and what they guarantee around each
 * operation. Failed lookups and missing modules must raise without side effects, and reselecting a
 * class must keep its instance. For ciphers, the tests compare repeated encryptions of one item:
 * equal bytes show that key, mode and starting chain are the same, even after an item that failed.
 * The last test follows progress events from the modules to the owner's handlers.
 */
#include "dataproc/data_process_mgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dataproc/comp_algo_zlib.h"
#include "dataproc/database_error.h"
#include "dataproc/enc_algo.h"
#include "dataproc/memory_stream.h"
#include "dataproc/module_registry.h"
#include "dataproc/testdata/expect_error.h"

namespace dataproc {
namespace {

// Adds nothing to its base, so the class itself is the one difference by which a manager can tell
// the two apart.
class BlowfishSub : public TEncAlgo_Blowfish {
 public:
  using TEncAlgo_Blowfish::TEncAlgo_Blowfish;
};

// The result is as long as the input and depends on the key and mode that mgr holds at the time of
// the call.
std::string Encrypted(TEncryptMgr& mgr, const std::string& plain) {
  std::string out(plain.size(), '\0');
  mgr.EncodeBytes(plain.data(), out.data(), static_cast<std::int64_t>(plain.size()));
  return out;
}

TEST(Managers, UnknownNamesRaiseBeforeAnythingChanges) {
  TCompressMgr compress;
  TEncryptMgr encrypt;
  ExpectError<EDatabaseError>([&] { compress.FindModule("Lzma 2"); },
                              "Compression algorithm module 'Lzma 2' not found");
  ExpectError<EDatabaseError>([&] { encrypt.SelectModule("aes"); },
                              "Encryption algorithm module 'aes' not found");
  EXPECT_EQ(encrypt.Algo(), nullptr);

  compress.SelectModule("zlib");
  // Both the level set here and the instance's address must survive the failed selection below.
  compress.Algo()->SetCompressLevel(0);
  TCompressAlgo* before = compress.Algo();
  ExpectError<EDatabaseError>([&] { compress.SelectModule("ZIP"); },
                              "Compression algorithm module 'ZIP' not found");
  EXPECT_EQ(compress.Algo(), before);
  EXPECT_EQ(compress.Algo()->GetCompressLevel(), 0);
}

TEST(Managers, EveryOperationNeedsAModule) {
  TCompressMgr compress;
  TEncryptMgr encrypt;
  TMemoryStream s{std::string_view("abc")};
  char buf[3] = {};
  const std::function<void()> ops[] = {
      [&] { compress.EncodeStream(&s, &s, 3); },
      [&] { compress.DecodeStream(&s, &s, 3); },
      [&] { encrypt.EncodeStream(&s, &s, 3); },
      [&] { encrypt.DecodeStream(&s, &s, 3); },
      [&] { encrypt.EncodeBytes(buf, buf, 3); },
      [&] { encrypt.DecodeBytes(buf, buf, 3); },
      [&] { encrypt.SetMode(1); },
      [&] { encrypt.SetPassword("x"); },
      [&] { encrypt.ResetFeedback(); },
  };
  for (const auto& op : ops) ExpectError<EDatabaseError>(op, "General error");
  // The stream was source and target at once, so its unchanged content shows that the errors came
  // before any write.
  EXPECT_EQ(s.ToString(), "abc");
}

TEST(Managers, SelectingTheSameClassKeepsItsKeyAndMode) {
  // SelectModule finds classes by registered name, so the subclass has to be registered before it
  // can be selected.
  RegisterEncryptModule(TEncryptModuleClass::Of<BlowfishSub>(), "BlowfishSub");
  TEncryptMgr mgr;
  mgr.SelectModule("Blowfish");
  mgr.SetMode(chCBC);
  mgr.SetPassword("secret");
  TEncryptAlgo* first = mgr.Algo();
  const std::string sample = "sixteen byte msg";
  const std::string encrypted = Encrypted(mgr, sample);

  // The lookup ignores letter case, so this spelling finds the same class and the manager must
  // keep the keyed instance.
  mgr.SelectModule("BLOWFISH");
  EXPECT_EQ(mgr.Algo(), first);
  EXPECT_EQ(mgr.Algo()->GetMode(), chCBC);
  EXPECT_EQ(Encrypted(mgr, sample), encrypted);

  // A subclass is another class: a fresh, unkeyed instance.
  mgr.SelectModule("blowfishsub");
  EXPECT_NE(dynamic_cast<BlowfishSub*>(mgr.Algo()), nullptr);
  EXPECT_EQ(mgr.Algo()->GetMode(), 0);
  try {
    Encrypted(mgr, sample);
    ADD_FAILURE() << "an unkeyed cipher encrypted";
  } catch (const EEncryptException& e) {
    // The text names the cipher class inside the module, not BlowfishSub, because the module
    // forwards the call to its cipher.
    EXPECT_STREQ(e.what(), "TEnc_Blowfish is not initialized call Init() or InitKey() before.");
    EXPECT_EQ(e.ErrorCode(), 3);
  }
}

TEST(Managers, EveryCipherCallStartsFromTheInitialVector) {
  for (const char* name : {"Blowfish", "Twofish", "Gost"}) {
    for (std::uint8_t mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
      TEncryptMgr mgr;
      mgr.SelectModule(name);
      mgr.SetMode(mode);
      mgr.SetPassword("pw");
      const std::string item = "an item of thirty-three bytes ..";
      const std::string once = Encrypted(mgr, item);
      EXPECT_EQ(Encrypted(mgr, item), once);
      std::string back(item.size(), '\0');
      mgr.DecodeBytes(once.data(), back.data(), static_cast<std::int64_t>(once.size()));
      EXPECT_EQ(back, item);

      TMemoryStream s{std::string_view(item)};
      // With a null dest the stream is transformed in place, and -1 covers all of it. The result
      // must equal that of the byte call, as both start from the initial vector.
      mgr.EncodeStream(&s, nullptr, -1);
      EXPECT_EQ(s.ToString(), once);
      mgr.DecodeStream(&s, nullptr, -1);
      EXPECT_EQ(s.ToString(), item);
    }
  }
}

// A source that fails on its second read, after one piece went through.
class FailingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  // Only the second call throws; the counter then moves past 2, so later reads would work again.
  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (++reads_ == 2) throw EStreamError("Stream read error");
    return TMemoryStream::Read(buffer, count);
  }

 private:
  int reads_ = 0;
};

TEST(Managers, AFailedItemDoesNotLeaveItsChainToTheNext) {
  TEncryptMgr mgr;
  mgr.SelectModule("Twofish");
  mgr.SetMode(chCBC);
  mgr.SetPassword("pw");
  const std::string item = "sixteen byte msg";
  // Taken before the failure as the reference: a chain left over from the failed stream would make
  // the last encryption differ from it.
  const std::string fresh = Encrypted(mgr, item);
  FailingStream source{std::string(10000, 'x')};
  TMemoryStream dest;
  EXPECT_THROW(mgr.EncodeStream(&source, &dest, -1), EStreamError);
  EXPECT_EQ(Encrypted(mgr, item), fresh);
}

TEST(Managers, ProgressGoesToTheOwnersForwarders) {
  int file = 0;
  std::vector<std::string> seen;
  // The inner lambda copies the pointer what, because the parameter is gone once forward returns.
  // seen and file are captured by reference and are declared before the managers, so they outlive
  // them.
  auto forward = [&](const char* what) {
    return [&seen, &file, what](void* sender, std::int32_t percent) {
      EXPECT_EQ(sender, &file);
      seen.push_back(std::string(what) + std::to_string(percent));
    };
  };
  TEncryptMgr encrypt(&file, forward("enc"), forward("dec"));
  encrypt.SelectModule("Gost");
  encrypt.SetPassword("pw");
  EXPECT_EQ(encrypt.FileIO(), &file);
  EXPECT_EQ(encrypt.Algo()->Owner(), &file);
  TMemoryStream s{std::string(5000, 'a')};
  encrypt.EncodeStream(&s, nullptr, -1);
  encrypt.DecodeStream(&s, nullptr, -1);
  // 82 is what a first piece of 4096 out of 5000 bytes gives (81.92 percent, rounded). Each run
  // also reports 0 at its start and once more after 100.
  const std::vector<std::string> expected = {"enc0", "enc82", "enc100", "enc0",
                                             "dec0", "dec82", "dec100", "dec0"};
  EXPECT_EQ(seen, expected);

  seen.clear();
  TCompressMgr compress(&file, forward("c"), forward("u"));
  compress.SelectModule("ZLIB");
  // Incompressible, so output pieces fill while it is fed in.
  std::string noise(300000, '\0');
  std::uint32_t x = 1;
  // The unsigned product wraps modulo 2^32. The byte comes from bits 23 to 30, as the low bits of
  // such a generator repeat after short periods. The first x is 1103527590, which gives 131.
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 23);
  TMemoryStream plain{std::string_view(noise)}, stored, back;
  compress.EncodeStream(&plain, &stored, -1);
  compress.DecodeStream(&stored, &back, -1);
  ASSERT_FALSE(seen.empty());
  // The percentages are left unchecked; it is enough that events arrive and that the first one
  // comes from encoding.
  EXPECT_EQ(seen.front().substr(0, 1), "c");
  EXPECT_TRUE(back.ToString() == noise);
}

}  // namespace
}  // namespace dataproc
