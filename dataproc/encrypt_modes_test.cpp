// The chaining modes of TEncrypt over all three ciphers: each mode against a
// block-by-block model of its definition, length, splitting, the chain
// reset, the initial vector, password keying, wiping and the unkeyed error.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dataproc/enc_blowfish.h"
#include "dataproc/enc_gost.h"
#include "dataproc/enc_twofish.h"
#include "dataproc/hash_sha.h"
#include "dataproc/testdata/vector_file.h"

namespace dataproc {
namespace {

using testing::FromHex;
using testing::ToHex;

// What the tests expect of one cipher, written out as literals so that a changed constant in a
// cipher class shows up as a failure.
struct CipherCase {
  const char* name;
  TEncryptClass cls;
  int blockSize;
  int keySize;
  int digestKeyLength;  // the 20 digest bytes as the cipher's key schedule sees them
};

// Twofish rounds the 20 digest bytes up to a 24-byte key and Gost fills all 32; Blowfish is listed
// with 20, so no zeros are added for it.
const CipherCase kCiphers[] = {{"TEnc_Blowfish", CreateCipher<TEnc_Blowfish>, 8, 56, 20},
                               {"TEnc_Twofish", CreateCipher<TEnc_Twofish>, 16, 32, 24},
                               {"TEnc_Gost", CreateCipher<TEnc_Gost>, 8, 32, 32}};
const std::uint8_t kModes[] = {chFeedbackXor, chCBC, chCFB8, chOFB8, chECB};

// A linear congruential generator whose unsigned arithmetic wraps, so the same n and seed give the
// same bytes on each run. A shorter pattern is a prefix of a longer one with the same seed.
std::string Pattern(std::size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  std::uint32_t x = seed * 2654435761u + 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// Uses a separate output buffer and moves the cipher's chain on. Two calls in a row therefore
// differ in the chained modes unless ResetFeedback comes between them.
std::string Encode(TEncrypt& c, const std::string& in) {
  std::string out(in.size(), '\0');
  c.EncodeBytes(in.data(), out.data(), static_cast<std::int64_t>(in.size()));
  return out;
}

// Needs the chain at the point where encoding of the same bytes began, so callers reset it first.
std::string Decode(TEncrypt& c, const std::string& in) {
  std::string out(in.size(), '\0');
  c.DecodeBytes(in.data(), out.data(), static_cast<std::int64_t>(in.size()));
  return out;
}

// The modes as their definitions read, one block or byte at a time, using
// only EncryptBlock and DecryptBlock of a keyed cipher. f is the chain.
std::string Model(TEncrypt& c, std::uint8_t mode, const std::string& in, bool decode,
                  std::string& f) {
  const std::size_t bs = static_cast<std::size_t>(c.BlockSize());
  // Takes its block by value, so E(f) yields the key stream without changing the chain f itself.
  auto E = [&](std::string b) {
    c.EncryptBlock(Bytes(b));
    return b;
  };
  auto D = [&](std::string b) {
    c.DecryptBlock(Bytes(b));
    return b;
  };
  // The result is as long as a, and b may be longer: a 3-byte tail uses only the first 3 bytes of
  // an 8-byte key stream.
  auto Xor = [](std::string a, const std::string& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
    return a;
  };
  std::string out;
  std::size_t pos = 0;
  if (mode == chCFB8 || mode == chOFB8) {
    for (char in_byte : in) {
      // Only the first byte of the encrypted chain is used, so these modes cost one block
      // encryption per byte.
      char k = E(f)[0];
      char o = static_cast<char>(in_byte ^ k);
      out += o;
      // Drops the oldest byte and appends one, so f keeps its length. Cipher feedback needs the
      // cipher byte, which is the input when decoding and the output when encoding; output
      // feedback takes k in both directions.
      f = f.substr(1) + (mode == chOFB8 ? k : decode ? in_byte : o);
    }
    return out;
  }
  // Handles full blocks only: 17 bytes with 8-byte blocks run at 0 and 8 and leave a 1-byte tail.
  for (; pos + bs <= in.size(); pos += bs) {
    std::string block = in.substr(pos, bs);
    switch (mode) {
      case chFeedbackXor:
      case chCBC: {
        // When decoding, the input block already is the cipher text that the chain needs.
        std::string cipher = decode ? block : E(Xor(block, f));
        // Decoding must use f before the next line replaces it.
        out += decode ? Xor(D(block), f) : cipher;
        f = mode == chCBC ? cipher : Xor(f, cipher);
        break;
      }
      case chECB:
        out += decode ? D(block) : E(block);
        break;
    }
  }
  std::string tail = in.substr(pos);
  if (tail.empty()) return out;
  if (mode == chECB) return out + tail;
  // The chain is encrypted in both directions, because the tail is a plain XOR with the key stream
  // and decoding has to produce the same stream.
  std::string k = E(f);
  out += Xor(tail, k);
  if (mode == chFeedbackXor) f = Xor(f, k);
  return out;
}

// Sizes on both sides of the 8- and 16-byte blocks and of 4096. 4095 and 4097 leave tails, while
// 10000 is a multiple of both block sizes and leaves none.
const std::size_t kSizes[] = {0, 1, 7, 8, 9, 15, 16, 17, 4095, 4096, 4097, 10000};

// Compares the real modes with the model for each cipher, mode and size, then checks in-place use
// and the way back. Each pass begins with ResetFeedback, since the one before has moved the chain.
TEST(ChainModes, EveryModeFollowsItsDefinitionAndRoundTrips) {
  for (const auto& cc : kCiphers) {
    auto c = cc.cls();
    std::string key = Pattern(static_cast<std::size_t>(cc.keySize), 7);
    c->Init(key.data(), cc.keySize);
    for (std::uint8_t mode : kModes) {
      c->SetMode(mode);
      for (std::size_t size : kSizes) {
        SCOPED_TRACE(std::string(cc.name) + " mode " + std::to_string(mode) + " size " +
                     std::to_string(size));
        std::string plain = Pattern(size, static_cast<unsigned>(size));
        // Starts the model from the cipher's initial vector. Model advances this copy, so
        // afterwards it holds the chain that the cipher should end with.
        std::string chain(reinterpret_cast<const char*>(c->Vector()),
                          static_cast<std::size_t>(cc.blockSize));
        std::string expected = Model(*c, mode, plain, false, chain);

        c->ResetFeedback();
        std::string encoded = Encode(*c, plain);
        ASSERT_EQ(encoded.size(), size);
        EXPECT_EQ(encoded, expected);
        // Equal output is not enough: a wrong final chain would only show in the next call, so it
        // is compared directly.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->Feedback()), chain.size()), chain);
        // A single byte can encrypt to itself when its key-stream byte is 0, and ECB leaves short
        // input as it is, so neither case is asked to differ.
        if (size >= 2 && mode != chECB) {
          EXPECT_NE(encoded, plain);
        }

        // In place gives the same bytes.
        c->ResetFeedback();
        std::string inPlace = plain;
        c->EncodeBytes(inPlace.data(), inPlace.data(), static_cast<std::int64_t>(size));
        EXPECT_EQ(inPlace, encoded);

        c->ResetFeedback();
        std::string decoded = Decode(*c, encoded);
        EXPECT_EQ(decoded, plain);
        c->ResetFeedback();
        // inPlace still holds the cipher text here. Decoding over it works only if each source
        // byte is saved for the chain before it is overwritten.
        c->DecodeBytes(inPlace.data(), inPlace.data(), static_cast<std::int64_t>(size));
        EXPECT_EQ(inPlace, plain);
      }
    }
  }
}

// Pins down that the chain lives in the object from call to call and that a reset returns it to
// the start, which stream processing in pieces relies on.
TEST(ChainModes, SplitCallsEqualOneCallAndResetFeedbackRestartsTheChain) {
  for (const auto& cc : kCiphers) {
    auto c = cc.cls();
    c->InitKey("split and reset");
    std::string plain = Pattern(10000, 3);
    for (std::uint8_t mode : kModes) {
      SCOPED_TRACE(std::string(cc.name) + " mode " + std::to_string(mode));
      c->SetMode(mode);
      c->ResetFeedback();
      std::string whole = Encode(*c, plain);
      // Without a reset the chain goes on and the same input encrypts
      // differently (except in ECB, which has no chain).
      std::string again = Encode(*c, plain);
      if (mode == chECB) {
        EXPECT_EQ(again, whole);
      } else {
        EXPECT_NE(again, whole);
      }

      // Both split points are whole blocks for each cipher: the second is 24 bytes, or 48 for
      // Twofish. Splitting inside a block would trigger the tail rule in mid-payload and give
      // other bytes.
      for (std::size_t split : {std::size_t{4096}, static_cast<std::size_t>(cc.blockSize * 3)}) {
        c->ResetFeedback();
        std::string first = Encode(*c, plain.substr(0, split));
        std::string second = Encode(*c, plain.substr(split));
        EXPECT_EQ(first + second, whole) << "split " << split;
        c->ResetFeedback();
        // Decoding is split at the same point, so its chain must carry over as well.
        std::string back = Decode(*c, whole.substr(0, split));
        back += Decode(*c, whole.substr(split));
        EXPECT_EQ(back, plain) << "split " << split;
      }
    }
  }
}

// Recomputes by hand the vector that Init derives when no iv is passed, then shows that it enters
// the first block and that a given iv replaces it.
TEST(ChainModes, DefaultInitialVectorIsTheEncryptedAllOnesBlock) {
  for (const auto& cc : kCiphers) {
    auto c = cc.cls();
    std::string key = Pattern(20, 9);
    c->Init(key.data(), 20);
    std::string ones(static_cast<std::size_t>(cc.blockSize), '\xFF');
    std::string iv = ones;
    // Uses the key that was just set, so the default vector differs from key to key.
    c->EncryptBlock(Bytes(iv));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->Vector()), iv.size()), iv) << cc.name;

    // CBC, first block: E(P xor E(FF..FF)).
    c->SetMode(chCBC);
    std::string plain = Pattern(iv.size(), 4);
    std::string expected = plain;
    for (std::size_t i = 0; i < iv.size(); ++i) expected[i] ^= iv[i];
    c->EncryptBlock(Bytes(expected));
    // Nothing has been encoded since Init, so the chain still equals the vector and no reset is
    // needed.
    EXPECT_EQ(Encode(*c, plain), expected) << cc.name;

    // A given IV is taken as it is.
    std::string given = Pattern(iv.size(), 5);
    // Keying again also discards the chain that the encoding above left behind.
    c->Init(key.data(), 20, given.data());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->Vector()), iv.size()), given);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->Feedback()), iv.size()), given);
  }
}

// With no chain and no padding, bytes that do not fill a block pass through in clear, and callers
// have to expect that.
TEST(ChainModes, EcbLeavesShortValuesAndTailsUnchanged) {
  for (const auto& cc : kCiphers) {
    auto c = cc.cls();
    c->InitKey("ecb");
    c->SetMode(chECB);
    std::string four = "\x01\x02\x03\x04";
    EXPECT_EQ(Encode(*c, four), four) << cc.name;
    // One byte short of a block is the longest input that is left wholly unchanged.
    std::string shortValue = Pattern(static_cast<std::size_t>(cc.blockSize - 1));
    EXPECT_EQ(Encode(*c, shortValue), shortValue) << cc.name;
    // Five blocks and 3 bytes: 43 bytes for the 8-byte ciphers, 83 for Twofish.
    std::string item = Pattern(static_cast<std::size_t>(cc.blockSize * 5 + 3));
    std::string encoded = Encode(*c, item);
    EXPECT_EQ(encoded.substr(encoded.size() - 3), item.substr(item.size() - 3)) << cc.name;
    // Shows that the full blocks did change, so the tail check above is not met by a cipher that
    // does nothing. Eight bytes are a whole block or half a Twofish block.
    EXPECT_NE(encoded.substr(0, 8), item.substr(0, 8)) << cc.name;
  }
}

// An unknown mode raises no error, and the destination is not even given a copy of the source.
TEST(ChainModes, UnknownModeLeavesDestUntouched) {
  for (const auto& cc : kCiphers) {
    auto c = cc.cls();
    c->InitKey("mode");
    // 5 is the first value past chECB and 255 the largest a byte holds.
    for (int mode : {5, 6, 200, 255}) {
      c->SetMode(static_cast<std::uint8_t>(mode));
      EXPECT_EQ(c->Mode(), mode);
      std::string plain = Pattern(40);
      // A filler unlike the source, so that a copy or a partial write would show.
      std::string dest(40, '\x5A');
      c->EncodeBytes(plain.data(), dest.data(), 40);
      EXPECT_EQ(dest, std::string(40, '\x5A')) << cc.name << " " << mode;
      c->DecodeBytes(plain.data(), dest.data(), 40);
      EXPECT_EQ(dest, std::string(40, '\x5A')) << cc.name << " " << mode;
    }
  }
}

// Covers both ways of being without a key: a fresh object, and one that was keyed and then wiped.
TEST(Keying, UnkeyedUseRaisesWithTheClassNameAndWritesNothing) {
  for (const auto& cc : kCiphers) {
    for (bool wiped : {false, true}) {
      auto c = cc.cls();
      if (wiped) {
        c->InitKey("x");
        c->Wipe();
      }
      EXPECT_FALSE(c->Initialized());
      // Sixteen bytes are at least one full block for each cipher, so a missing check would change
      // dest.
      std::string dest(16, 'd');
      for (bool encode : {true, false}) {
        try {
          if (encode) {
            c->EncodeBytes("0123456789abcdef", dest.data(), 16);
          } else {
            c->DecodeBytes("0123456789abcdef", dest.data(), 16);
          }
          // Reached only if the call returned normally. It records a failure without throwing, so
          // the remaining cases still run.
          ADD_FAILURE() << "no exception from " << cc.name;
        } catch (const EEncryptException& e) {
          EXPECT_STREQ(e.what(), (std::string(cc.name) +
                                  " is not initialized call Init() or InitKey() before.")
                                     .c_str());
          EXPECT_EQ(e.ErrorCode(), 3);
        }
        // Compared after the exception, since the check has to come before the first write.
        EXPECT_EQ(dest, std::string(16, 'd'));
      }
    }
  }
}

// Three ciphers are keyed in ways that should agree: by password, by its digest, and by the digest
// with its zeros written out.
TEST(Keying, InitKeyUsesTheShaZeroDigestPaddedWithZeroBytes) {
  for (const auto& cc : kCiphers) {
    // The empty password still gives a 20-byte digest, and the long one is hashed whole instead of
    // being cut at the key size.
    for (const char* password :
         {"secret", "", "a password that is much longer than any key size of these ciphers"}) {
      std::string digest;
      HashString(CreateHash<THash_SHA>, password, &digest);
      ASSERT_EQ(digest.size(), 20u);
      auto byPassword = cc.cls();
      byPassword->InitKey(password);
      auto byDigest = cc.cls();
      byDigest->Init(digest.data(), 20);
      // Twofish takes the 20 bytes as a zero-padded 24-byte key, Gost as a
      // zero-padded 32-byte key.
      auto byPadded = cc.cls();
      // Adds 0, 4 or 12 zero bytes for Blowfish, Twofish and Gost.
      std::string padded =
          digest + std::string(static_cast<std::size_t>(cc.digestKeyLength) - 20, '\0');
      byPadded->Init(padded.data(), cc.digestKeyLength);
      // Fifty bytes leave a 2-byte tail with either block size, so both full blocks and tails are
      // compared.
      std::string plain = Pattern(50);
      // No reset is needed between modes: the three ciphers process the same data in the same
      // order, so their chains stay in step.
      for (std::uint8_t mode : kModes) {
        byPassword->SetMode(mode);
        byDigest->SetMode(mode);
        byPadded->SetMode(mode);
        std::string expected = Encode(*byDigest, plain);
        EXPECT_EQ(Encode(*byPassword, plain), expected)
            << cc.name << " '" << password << "' mode " << int(mode);
        EXPECT_EQ(Encode(*byPadded, plain), expected) << cc.name << " '" << password << "'";
      }
    }
  }
}

// Checks both ends of the length clamp, and that a second keying leaves nothing of the first in
// effect.
TEST(Keying, OverlongKeysAreCutAndRekeyingReplacesTheKey) {
  for (const auto& cc : kCiphers) {
    std::string key = Pattern(100, 11);
    auto longKey = cc.cls();
    // 100 bytes exceed even Blowfish's 56, so each cipher has to ignore the excess.
    longKey->Init(key.data(), 100);
    auto exact = cc.cls();
    exact->Init(key.data(), cc.keySize);
    std::string plain = Pattern(32);
    EXPECT_EQ(Encode(*longKey, plain), Encode(*exact, plain)) << cc.name;

    auto negative = cc.cls();
    // -5 is clamped to 0, so no key byte is read and the cipher is keyed all the same.
    negative->Init(key.data(), -5);
    auto empty = cc.cls();
    empty->Init(key.data(), 0);
    EXPECT_TRUE(negative->Initialized());
    EXPECT_EQ(Encode(*negative, plain), Encode(*empty, plain)) << cc.name;

    exact->InitKey("first");
    std::string first = Encode(*exact, plain);
    exact->InitKey("second");
    exact->ResetFeedback();
    // Each result starts from the vector of its own key, so the difference comes from the key and
    // not from an advanced chain.
    EXPECT_NE(Encode(*exact, plain), first) << cc.name;
  }
}

// Wiping removes the key and fills both chain areas, but the sizes and the name stay, so the
// object can be keyed again.
TEST(Keying, WipeUnkeysAndClearsTheVectors) {
  for (const auto& cc : kCiphers) {
    auto c = cc.cls();
    c->InitKey("wipe me");
    c->Wipe();
    EXPECT_FALSE(c->Initialized());
    std::string ones(static_cast<std::size_t>(cc.blockSize), '\xFF');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->Vector()), ones.size()), ones);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->Feedback()), ones.size()), ones);
    // No mode was set in this test, so this is the default from construction.
    EXPECT_EQ(c->Mode(), chFeedbackXor);
    EXPECT_STREQ(c->ClassName(), cc.name);
    EXPECT_EQ(c->BlockSize(), cc.blockSize);
    EXPECT_EQ(c->KeySize(), cc.keySize);
  }
}

// Eric Young's CBC vector for Blowfish (in the comments of blowfish.txt):
// 16-byte key, IV FEDCBA9876543210, 29 bytes of text zero-padded to 32.
TEST(ChainModes, BlowfishCbcMatchesThePublishedChainingVector) {
  // The vector stands in comment lines of the data file, so it is picked out by line prefix.
  std::ifstream in(testing::VectorPath("blowfish.txt"));
  std::string line, key, iv, plain, cbc;
  // Returns the rest of a line that starts with prefix, otherwise an empty string. A matching line
  // with nothing after the prefix therefore counts as no match.
  auto after = [](const std::string& l, const std::string& prefix) {
    return l.rfind(prefix, 0) == 0 ? l.substr(prefix.size()) : std::string();
  };
  // Set by the heading line, because the text itself stands on the line after it.
  bool plainNext = false;
  while (std::getline(in, line)) {
    // Runs before the heading test below, so the heading is never taken for the text, and the flag
    // is cleared after one line.
    if (plainNext) plain = after(line, "#   "), plainNext = false;
    if (auto v = after(line, "# key = "); !v.empty()) {
      // The key ends at the first space, and the initial vector follows the last one.
      key = v.substr(0, v.find(' '));
      iv = v.substr(v.rfind(' ') + 1);
    }
    if (line.rfind("# plaintext", 0) == 0) plainNext = true;
    if (auto v = after(line, "# CBC (plaintext zero-padded to 32 bytes): "); !v.empty()) cbc = v;
  }
  // A file that cannot be opened leaves the strings empty, so the test stops here instead of
  // comparing empty values.
  ASSERT_FALSE(key.empty() || iv.empty() || plain.empty() || cbc.empty());
  std::string k = FromHex(key), i = FromHex(iv), p = FromHex(plain);
  // 32 bytes are four full blocks, so the tail rule plays no part and the result is ordinary CBC.
  p.resize(32, '\0');
  TEnc_Blowfish bf;
  bf.Init(k.data(), static_cast<int>(k.size()), i.data());
  bf.SetMode(chCBC);
  // The expected hex is lowered first, so that letter case does not decide the comparison.
  EXPECT_EQ(ToHex(Encode(bf, p)), testing::Lower(cbc));
}

}  // namespace
}  // namespace dataproc
