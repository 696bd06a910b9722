/*
 * Checks digests, their text forms and the checksums against vector files, pinned literals and
 * sums worked out here on their own. Records from a vector file go through DigestOf, which cuts
 * each message into pieces, and come back as raw bytes to be compared as hex. The checksum tests
 * build their expected sums independently of the classes under test. The remaining tests cover
 * object life: restarting, wiping on destruction, and the factories with their sizes and names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataproc/hash_checksum.h"
#include "dataproc/hash_sha.h"
#include "dataproc/testdata/vector_file.h"

namespace dataproc {
namespace {

using testing::FromHex;
using testing::Lower;
using testing::ReadVectorFile;
using testing::ToHex;

// Feeds the message in pieces of a varying size so that every buffering
// path of Update (partial block, whole blocks, rest) is taken.
std::string DigestOf(THashClass cls, const std::string& chunk, long repeat, std::size_t piece) {
  // The whole message is built first, so piece boundaries do not depend on where one chunk ends
  // and the next begins. An empty message skips the Update loop, leaving Finish to follow Start
  // directly.
  std::string message;
  for (long i = 0; i < repeat; ++i) message += chunk;
  std::unique_ptr<THash> hash = cls();
  hash->Start();
  // The last piece takes what is left: 200 bytes in pieces of 63 arrive as 63, 63, 63 and 11.
  for (std::size_t pos = 0; pos < message.size(); pos += piece)
    hash->Update(message.data() + pos, std::min(piece, message.size() - pos));
  hash->Finish();
  return hash->DigestString(-1);
}

// One parameter row: the vector file, the factory of the class to run on it, and the digest length
// in bytes.
struct HashFile {
  const char* file;
  THashClass cls;
  int digestSize;
  bool littleEndianNumber;  // the file gives the value as a number, the digest holds it
                            // little-endian
};

class PublishedDigests : public ::testing::TestWithParam<HashFile> {};

TEST_P(PublishedDigests, MatchEveryVectorWhateverThePieceSize) {
  const HashFile& f = GetParam();
  auto records = ReadVectorFile(f.file);
  // A file that reads as empty would let the loop below pass without checking anything.
  ASSERT_GE(records.size(), 5u);
  for (const auto& r : records) {
    // The fields are the repeat count, the chunk in hex and the expected digest in hex.
    ASSERT_EQ(r.size(), 3u);
    long repeat = std::stol(r[0]);
    std::string chunk = FromHex(r[1]);
    // Sizes chosen around the 64-byte block of MD4, RIPEMD-160 and SHA: the first passes the
    // message in one call, 1 fills the buffer byte by byte, 63 and 65 shift against the block
    // boundary with each call, and 200 spans three blocks plus 8 bytes.
    for (std::size_t piece : {std::size_t{1} << 30, std::size_t{1}, std::size_t{63},
                              std::size_t{65}, std::size_t{200}}) {
      if (repeat > 1000 && piece < 63) continue;  // the million-byte message: big pieces only
      std::string digest = DigestOf(f.cls, chunk, repeat, piece);
      ASSERT_EQ(digest.size(), static_cast<std::size_t>(f.digestSize));
      // The CRC CBF43926 lies in the digest as 26 39 F4 CB; reversing the bytes gives the order in
      // which the number is written.
      if (f.littleEndianNumber) digest.assign(digest.rbegin(), digest.rend());
      EXPECT_EQ(ToHex(digest), Lower(r[2]))
          << f.file << " " << r[0] << "x" << r[1] << " piece " << piece;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hashes, PublishedDigests,
    ::testing::Values(HashFile{"md4.txt", CreateHash<THash_MD4>, 16, false},
                      HashFile{"ripemd160.txt", CreateHash<THash_RipeMD160>, 20, false},
                      HashFile{"sha0.txt", CreateHash<THash_SHA>, 20, false},
                      HashFile{"crc32.txt", CreateHash<THash_CRC32>, 4, true}));

// SHA-1 digests are 20 bytes long too, so a mix-up of the two would pass every size check; only
// the values tell them apart.
TEST(Sha, IsShaZeroNotShaOne) {
  // SHA-1 of the empty message starts da39a3ee; SHA-0 starts f96cea19.
  std::string raw;
  HashString(CreateHash<THash_SHA>, "", &raw);
  EXPECT_NE(ToHex(raw).substr(0, 8), "da39a3ee");
  EXPECT_EQ(ToHex(raw).substr(0, 8), "f96cea19");
}

// Start has to discard all state of the earlier message, or the second digest would depend on the
// first text. The reference comes from a fresh object inside HashString.
TEST(Sha, StartRestartsAFinishedObject) {
  THash_SHA sha;
  sha.Start();
  sha.Update(std::string("something else entirely"));
  sha.Finish();
  sha.Start();
  sha.Update(std::string("abc"));
  sha.Finish();
  std::string raw;
  HashString(CreateHash<THash_SHA>, "abc", &raw);
  EXPECT_EQ(sha.DigestString(-1), raw);
}

TEST(DigestText, Base64FormMatchesTheRecordedQuirkOutputs) {
  auto records = ReadVectorFile("base64_quirk.txt");
  ASSERT_GE(records.size(), 10u);
  for (const auto& r : records) {
    ASSERT_EQ(r.size(), 3u);
    std::string bytes = FromHex(r[0]);
    // A quoted text of size 30 yields 28 characters from index 1.
    std::string expected = r[1].substr(1, r[1].size() - 2);  // strip the quotes
    EXPECT_EQ(DigestBase64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
              expected)
        << r[0];
  }
}

TEST(DigestText, HashStringGivesTheDefaultFormAndTheRawBytes) {
  // The stored password check text is the Base64 form of the SHA-0 digest.
  auto records = ReadVectorFile("sha0.txt");
  for (const auto& r : records) {
    // With a repeat count of 1 the chunk is the whole message, so it can be hashed without
    // building repetitions.
    if (std::stol(r[0]) != 1) continue;
    std::string text = FromHex(r[1]);
    std::string raw;
    std::string shown = HashString(CreateHash<THash_SHA>, text, &raw);
    // Unlike the vector test above, this compares without Lower, so sha0.txt must keep its digests
    // in lower-case hex.
    EXPECT_EQ(ToHex(raw), r[2]);
    EXPECT_EQ(shown, DigestBase64(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
    // 20 bytes make seven groups of up to three, at four characters each: 28 at most.
    EXPECT_LE(shown.size(), 28u);
  }
  // A literal catches a change that alters HashString and DigestBase64 alike, which the comparison
  // above would miss.
  EXPECT_EQ(HashString(CreateHash<THash_SHA>, "password"), "gAhpzU4lvoQuVoyxT07A+L5i752=");
}

TEST(DigestText, FormatsSelectHexBase64OrRawBytes) {
  THash_XOR32 x;
  x.Start();
  const std::uint8_t bytes[2] = {0x0A, 0xFF};  // sum 0xFF0A -> digest 0A FF 00 00
  x.Update(bytes, 2);
  x.Finish();
  EXPECT_EQ(x.DigestString(16), "0AFF0000");
  // Format 0 is the default and means the same as 64.
  EXPECT_EQ(x.DigestString(64), x.DigestString(0));
  EXPECT_EQ(x.DigestString(64), DigestBase64(x.Digest(), 4));
  // The explicit length 4 keeps the two zero bytes, which would otherwise end the string.
  EXPECT_EQ(x.DigestString(1), std::string("\x0A\xFF\x00\x00", 4));
  EXPECT_EQ(DigestHex(bytes, 2), "0AFF");
  THash base;
  EXPECT_EQ(base.DigestString(16), "");
}

TEST(Checksums, BufferCrc32) {
  EXPECT_EQ(BufferCRC32("123456789", 9), 0xCBF43926u);
  // For no bytes the initial all-ones value is only inverted at the end, which gives 0; a null
  // pointer is accepted with length 0.
  EXPECT_EQ(BufferCRC32(nullptr, 0), 0u);
  EXPECT_EQ(BufferCRC32("x", 0), 0u);
  // Every byte of a 65536-byte buffer counts, the last one included.
  std::vector<std::uint8_t> big(65536, 0x5A);
  std::uint32_t whole = BufferCRC32(big.data(), big.size());
  EXPECT_NE(whole, BufferCRC32(big.data(), big.size() - 1));
  big.back() ^= 1;
  EXPECT_NE(whole, BufferCRC32(big.data(), big.size()));
}

// The CRC from its definition, one bit at a time: the reference the fast
// implementation must equal on every length and alignment.
std::uint32_t BitwiseCrc32(const std::uint8_t* p, std::size_t n) {
  // Works on the low bit first, so the polynomial stands in its bit-reversed form. All ones at the
  // start and the inversion at the end belong to the standard CRC-32.
  std::uint32_t c = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320 ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

TEST(Checksums, Crc32EqualsTheBitwiseDefinitionAtEveryLengthAndAlignment) {
  std::vector<std::uint8_t> data(1100);
  std::uint32_t x = 7;
  // A generator with a fixed seed makes failures repeatable; bits 16 to 23 are used because its
  // low bits repeat after short cycles.
  for (auto& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345) >> 16);
  for (std::size_t offset = 0; offset < 8; ++offset) {
    // Takes each length from 0 to 80, then steps of 37 (117, 154 and so on) to keep the run short.
    for (std::size_t n = 0; n + offset <= data.size(); n += (n < 80 ? 1 : 37)) {
      const std::uint8_t* p = data.data() + offset;
      std::uint32_t expected = BitwiseCrc32(p, n);
      ASSERT_EQ(BufferCRC32(p, n), expected) << "offset " << offset << " length " << n;
      THash_CRC32 pieces;
      pieces.Start();
      // Lengths 0 to 2 give an empty first Update; length 100 splits into 33 and 67.
      std::size_t cut = n / 3;
      pieces.Update(p, cut);
      pieces.Update(p + cut, n - cut);
      pieces.Finish();
      ASSERT_EQ(pieces.Sum(), expected) << "offset " << offset << " length " << n;
    }
  }
}

TEST(Checksums, Xor32Words) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint32_t sum;
  } cases[] = {
      {{}, 0},
      {{0x01, 0x02}, 0x0201},
      {{0x41}, 0x0041},  // the missing high byte of a lone byte counts as 0
      // odd length: word 01 02 xored first, then the overlapping word 02 03
      {{0x01, 0x02, 0x03}, (0x0201u << 5) ^ 0x0302u},
      {{0x01, 0x00, 0x00, 0x00}, 0x0001u << 5},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       0},  // filled below by rotation
  };
  // Seven words of FFFF: rotate-and-xor reference computed independently.
  std::uint32_t s = 0;
  // Rotates left by 5 before each xor: the sum is FFFF after one word and 1F001F after two. From
  // the fifth word on, bits leave the top and return at the bottom.
  for (int i = 0; i < 7; ++i) s = ((s << 5) | (s >> 27)) ^ 0xFFFF;
  // Index 5 is the row of fourteen FF bytes; a row inserted before it would receive this sum
  // instead.
  cases[5].sum = s;
  for (const auto& c : cases) {
    THash_XOR32 x;
    x.Start();
    x.Update(c.bytes.data(), c.bytes.size());
    x.Finish();
    EXPECT_EQ(x.Sum(), c.sum) << c.bytes.size();
    // Shifts build the expected little-endian bytes without relying on the byte order of the
    // machine.
    std::uint8_t le[4] = {static_cast<std::uint8_t>(c.sum), static_cast<std::uint8_t>(c.sum >> 8),
                          static_cast<std::uint8_t>(c.sum >> 16),
                          static_cast<std::uint8_t>(c.sum >> 24)};
    EXPECT_EQ(std::memcmp(x.Digest(), le, 4), 0);
  }
}

TEST(Hashes, DestructionZeroesTheDigest) {
  // Destroy in place and look at the storage the object occupied.
  alignas(THash_SHA) unsigned char storage[sizeof(THash_SHA)];
  // Placement new into a local array keeps the bytes readable after the destructor has run.
  auto* sha = new (storage) THash_SHA;
  sha->Start();
  sha->Update(std::string("secret"));
  sha->Finish();
  const std::uint8_t* digest = sha->Digest();
  // Works only while Digest() points into the object itself, not into separately allocated memory.
  std::size_t offset = static_cast<std::size_t>(digest - storage);
  std::string before(reinterpret_cast<const char*>(digest), 20);
  // Rules out a digest that was zero before destruction, which would make the last check
  // meaningless.
  ASSERT_NE(before, std::string(20, '\0'));
  sha->~THash_SHA();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage + offset), 20),
            std::string(20, '\0'));
}

TEST(Hashes, DigestSizesAndClassFactories) {
  struct Case {
    THashClass cls;
    int size;
    const char* name;
  } cases[] = {{CreateHash<THash_MD4>, 16, "THash_MD4"},
               {CreateHash<THash_RipeMD160>, 20, "THash_RipeMD160"},
               {CreateHash<THash_SHA>, 20, "THash_SHA"},
               {CreateHash<THash_XOR32>, 4, "THash_XOR32"},
               {CreateHash<THash_CRC32>, 4, "THash_CRC32"}};
  for (const auto& c : cases) {
    auto h = c.cls();
    EXPECT_EQ(h->DigestSize(), c.size);
    EXPECT_STREQ(h->ClassName(), c.name);
    h->Start();
    h->Finish();
    // Two hex digits per byte, so the text length confirms DigestSize a second way, here for an
    // empty message.
    EXPECT_EQ(h->DigestString(16).size(), static_cast<std::size_t>(2 * c.size));
  }
}

}  // namespace
}  // namespace dataproc
