// Known-answer checks of the block ciphers against published vectors, and of
// the Twofish building blocks against standard Twofish.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dataproc/enc_blowfish.h"
#include "dataproc/enc_gost.h"
#include "dataproc/enc_twofish.h"
#include "dataproc/testdata/vector_file.h"
#include "dataproc/twofish_blocks.h"

namespace dataproc {
namespace {

using testing::FromHex;
using testing::Lower;
using testing::ReadVectorFile;
using testing::ToHex;

// Gives a view of the string's own buffer, so the block functions change s in place. The pointer
// goes stale once s is resized or reassigned.
std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// Encrypts and decrypts one block with a fresh cipher keyed by key.
void CheckBlock(TEncrypt& cipher, const std::string& keyHex, const std::string& plainHex,
                const std::string& cipherHex) {
  std::string key = FromHex(keyHex), block = FromHex(plainHex);
  // Init runs on the caller's object for each record, so a loop that passes the same cipher also
  // checks that a new key fully replaces the previous one.
  cipher.Init(key.data(), static_cast<int>(key.size()));
  cipher.EncryptBlock(Bytes(block));
  EXPECT_EQ(ToHex(block), Lower(cipherHex)) << "key " << keyHex << " plain " << plainHex;
  // The block still holds the ciphertext here, so decrypting it in place has to bring back the
  // plaintext.
  cipher.DecryptBlock(Bytes(block));
  EXPECT_EQ(ToHex(block), Lower(plainHex)) << "key " << keyHex;
}

TEST(Blowfish, PublishedVectorsForEveryKeyLength) {
  auto records = ReadVectorFile("blowfish.txt");
  // A short or empty vector file would otherwise let the loop pass with little or nothing checked.
  ASSERT_GE(records.size(), 50u);
  TEnc_Blowfish bf;
  for (const auto& r : records) {
    ASSERT_EQ(r.size(), 3u);
    CheckBlock(bf, r[0], r[1], r[2]);
  }
}

TEST(Blowfish, EmptyKeyEqualsOneZeroByte) {
  TEnc_Blowfish empty, zero;
  empty.Init("", 0);
  const char nul = 0;
  zero.Init(&nul, 1);
  std::string a(8, 'x'), b(8, 'x');
  empty.EncryptBlock(Bytes(a));
  zero.EncryptBlock(Bytes(b));
  EXPECT_EQ(a, b);
  // Rules out the case where both ciphers agree merely because neither changed the block.
  EXPECT_NE(a, std::string(8, 'x'));
}

TEST(Gost, SBoxesAreTheTestParameterSet) {
  for (const auto& r : ReadVectorFile("gost28147.txt")) {
    if (r[0] != "SBOX") continue;
    // The second character of the name is a digit from 1 to 8, so '3' selects row 2. The range
    // check below must come before row indexes the table.
    int row = r[1][1] - '1';
    ASSERT_TRUE(row >= 0 && row < 8);
    ASSERT_EQ(r[2].size(), 16u);
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(kGostSBox[row][x], std::stoi(r[2].substr(x, 1), nullptr, 16)) << r[1] << " " << x;
  }
}

TEST(Gost, PublishedVectors) {
  int count = 0;
  TEnc_Gost gost;
  for (const auto& r : ReadVectorFile("gost28147.txt")) {
    if (r[0] != "ECB") continue;
    CheckBlock(gost, r[1], r[2], r[3]);
    ++count;
  }
  // Records of other kinds are skipped above, so the count proves that enough ECB records were
  // really run.
  EXPECT_GE(count, 10);
}

// --- Twofish building blocks against standard Twofish ---

TEST(TwofishBlocks, PermutationsAndMatrices) {
  for (const auto& r : ReadVectorFile("twofish.txt")) {
    if (r[0] == "Q0" || r[0] == "Q1") {
      std::string table = FromHex(r[1]);
      ASSERT_EQ(table.size(), 256u);
      for (int x = 0; x < 256; ++x) {
        std::uint8_t q = r[0] == "Q0" ? twofish::Q0(static_cast<std::uint8_t>(x))
                                      : twofish::Q1(static_cast<std::uint8_t>(x));
        // Both sides are compared as unsigned bytes. Where char is signed, a table byte of 0xA9
        // would otherwise read as -87 and never match.
        EXPECT_EQ(q, static_cast<std::uint8_t>(table[x])) << r[0] << " " << x;
      }
    } else if (r[0] == "MDS") {
      // Column j of row i is the byte i of MDS * unit vector j.
      int row = std::stoi(r[1]);
      std::string entries = FromHex(r[2]);
      for (int j = 0; j < 4; ++j) {
        std::uint8_t y[4] = {0, 0, 0, 0};
        // A vector with a single 1 at position j picks out column j of the matrix, so four
        // products cover all its entries.
        y[j] = 1;
        std::uint32_t z = twofish::MdsMultiply(y[0], y[1], y[2], y[3]);
        // Row 0 sits in the lowest byte of the product; row 2, for example, is read with a shift
        // of 16.
        EXPECT_EQ(static_cast<std::uint8_t>(z >> (8 * row)), static_cast<std::uint8_t>(entries[j]))
            << "MDS " << row << "," << j;
      }
    } else if (r[0] == "RS") {
      int row = std::stoi(r[1]);
      std::string entries = FromHex(r[2]);
      for (int j = 0; j < 8; ++j) {
        std::uint8_t m[8] = {};
        // The same unit vector method, now with eight columns because RsMultiply takes eight
        // bytes. The four result bytes again hold rows 0 to 3 from the lowest byte up.
        m[j] = 1;
        EXPECT_EQ(static_cast<std::uint8_t>(twofish::RsMultiply(m) >> (8 * row)),
                  static_cast<std::uint8_t>(entries[j]))
            << "RS " << row << "," << j;
      }
    }
  }
}

// Parses hexadecimal words separated by single spaces. Two spaces in a row would hand std::stoul
// an empty string, which makes it throw.
std::vector<std::uint32_t> Words(const std::string& spaced) {
  std::vector<std::uint32_t> out;
  std::size_t pos = 0;
  while (pos < spaced.size()) {
    std::size_t end = spaced.find(' ', pos);
    if (end == std::string::npos) end = spaced.size();
    out.push_back(
        static_cast<std::uint32_t>(std::stoul(spaced.substr(pos, end - pos), nullptr, 16)));
    // Steps over the separator. After the last word end equals the size, so pos becomes size + 1
    // and the loop stops.
    pos = end + 1;
  }
  return out;
}

// n must lie between 1 and 31, because n = 0 would shift a 32-bit value by 32, which is undefined.
// A rotation by 31 serves below as a right rotation by one.
std::uint32_t Rol(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Standard Twofish (16 rounds, subkeys with A + 2B) assembled from the
// blocks, so that the blocks are proven by the published values.
struct StandardTwofish {
  // Words 0 to 3 whiten the input, 4 to 7 whiten the output, and 8 to 39 supply two subkeys to
  // each of the 16 rounds.
  std::uint32_t k[40];
  std::uint32_t t[4][256];
  twofish::KeyWords split;

  explicit StandardTwofish(const std::string& key) {
    split = twofish::SplitKey(reinterpret_cast<const std::uint8_t*>(key.data()),
                              static_cast<int>(key.size()));
    for (std::uint32_t i = 0; i < 20; ++i) {
      // The multiplication repeats one byte in all four positions: i = 3 gives 0x06060606. The
      // largest index used is 39, so no carry crosses between bytes.
      std::uint32_t a = twofish::H(2 * i * 0x01010101u, split.me, split.k);
      std::uint32_t b = Rol(twofish::H((2 * i + 1) * 0x01010101u, split.mo, split.k), 8);
      k[2 * i] = a + b;
      k[2 * i + 1] = Rol(a + 2 * b, 9);
    }
    twofish::BuildGTables(split, t);
  }
  // g the slow way, straight from h, to check the folded tables too.
  std::uint32_t g(std::uint32_t x) const {
    std::uint32_t l[4] = {};
    // H expects the S-box key words in the reverse of the order in split.s. With split.k = 2, l[0]
    // is s[1] and l[1] is s[0].
    for (int i = 0; i < split.k; ++i) l[i] = split.s[split.k - 1 - i];
    std::uint32_t fast = twofish::G(t, x);
    EXPECT_EQ(fast, twofish::H(x, l, split.k));
    return fast;
  }
  std::string Encrypt(const std::string& plain) const {
    auto in = [&](int i) {
      // Reads word i as little-endian whatever the byte order of the host.
      const auto* p = reinterpret_cast<const std::uint8_t*>(plain.data()) + 4 * i;
      return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
             std::uint32_t{p[3]} << 24;
    };
    std::uint32_t r[4] = {in(0) ^ k[0], in(1) ^ k[1], in(2) ^ k[2], in(3) ^ k[3]};
    for (int round = 0; round < 16; ++round) {
      std::uint32_t t0 = g(r[0]), t1 = g(Rol(r[1], 8));
      // Sums wrap modulo 2^32, as the cipher requires. Round 0 uses k[8] and k[9], round 15 uses
      // k[38] and k[39].
      std::uint32_t f0 = t0 + t1 + k[8 + 2 * round], f1 = t0 + 2 * t1 + k[9 + 2 * round];
      // Both new words are computed before the swap below, which overwrites r[2] and r[3]. One
      // half rotates after its XOR, the other before it.
      std::uint32_t n2 = Rol(r[2] ^ f0, 31), n3 = Rol(r[3], 1) ^ f1;
      r[2] = r[0];
      r[3] = r[1];
      r[0] = n2;
      r[1] = n3;
    }
    // Taking r[2] and r[3] first undoes the swap made at the end of the last round.
    std::uint32_t out[4] = {r[2] ^ k[4], r[3] ^ k[5], r[0] ^ k[6], r[1] ^ k[7]};
    std::string bytes;
    for (std::uint32_t w : out)
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>(w >> (8 * i));
    return bytes;
  }
};

TEST(TwofishBlocks, StandardKeyScheduleFromTheBlocks) {
  int subkeys = 0, sboxKeys = 0;
  for (const auto& r : ReadVectorFile("twofish.txt")) {
    if (r[0] == "SUBKEYS") {
      StandardTwofish tf(FromHex(r[2]));
      auto expected = Words(r[3]);
      // Stops the test before the loop can index past a shorter list.
      ASSERT_EQ(expected.size(), 40u);
      for (int i = 0; i < 40; ++i) EXPECT_EQ(tf.k[i], expected[i]) << r[1] << " K" << i;
      ++subkeys;
    } else if (r[0] == "SBOXKEY") {
      StandardTwofish tf(FromHex(r[2]));
      auto expected = Words(r[3]);
      // The number of S-box key words depends on the key length, so it is compared with split.k
      // rather than a constant.
      ASSERT_EQ(static_cast<int>(expected.size()), tf.split.k);
      for (int i = 0; i < tf.split.k; ++i)
        EXPECT_EQ(tf.split.s[i], expected[i]) << r[1] << " S" << i;
      ++sboxKeys;
    }
  }
  EXPECT_EQ(subkeys, 3);
  EXPECT_EQ(sboxKeys, 3);
}

TEST(TwofishBlocks, StandardCipherFromTheBlocksMatchesPublishedValues) {
  int count = 0;
  for (const auto& r : ReadVectorFile("twofish.txt")) {
    if (r[0] != "ECB") continue;
    StandardTwofish tf(FromHex(r[3]));
    EXPECT_EQ(ToHex(tf.Encrypt(FromHex(r[4]))), Lower(r[5])) << r[1] << " I=" << r[2];
    ++count;
  }
  EXPECT_GE(count, 100);
}

// The variant as its description reads, from the blocks and with g taken
// straight from h: subkeys K[2i+1] = ROL(A + (B >> 1), 9), and 15
// iterations of two rounds whose subkey window advances by two words.
std::string VariantEncrypt(const std::string& key, const std::string& plain) {
  std::string padded = key;
  // Pads with zero bytes to the next of 16, 24 or 32: an empty key becomes 16 zeros and a 17-byte
  // key grows to 24. A key above 32 bytes would be cut to 32.
  padded.resize(key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32, '\0');
  twofish::KeyWords split = twofish::SplitKey(reinterpret_cast<const std::uint8_t*>(padded.data()),
                                              static_cast<int>(padded.size()));
  std::uint32_t k[40];
  for (std::uint32_t i = 0; i < 20; ++i) {
    std::uint32_t a = twofish::H(2 * i * 0x01010101u, split.me, split.k);
    std::uint32_t b = Rol(twofish::H((2 * i + 1) * 0x01010101u, split.mo, split.k), 8);
    k[2 * i] = a + b;
    k[2 * i + 1] = Rol(a + (b >> 1), 9);
  }
  std::uint32_t l[4] = {};
  for (int i = 0; i < split.k; ++i) l[i] = split.s[split.k - 1 - i];
  auto g = [&](std::uint32_t x) { return twofish::H(x, l, split.k); };
  std::uint32_t r[4];
  for (int i = 0; i < 4; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(plain.data()) + 4 * i;
    r[i] = (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
            std::uint32_t{p[3]} << 24) ^
           k[i];
  }
  auto round = [&](int a, int b, int c, int d, int sub) {  // (a, b) feed g, c and d change
    // r[a] and r[b] stay unchanged during the round, and no words are swapped; the caller
    // exchanges the index roles instead. r[d] must rotate before its XOR and r[c] after it.
    std::uint32_t t0 = g(r[a]), t1 = g(Rol(r[b], 8));
    r[d] = Rol(r[d], 1);
    r[c] ^= t0 + t1 + k[sub];
    r[d] ^= t0 + 2 * t1 + k[sub + 1];
    r[c] = Rol(r[c], 31);
  };
  // The windows overlap: j = 0 uses k[8] to k[11] and j = 1 uses k[10] to k[13]. The last
  // iteration ends at k[39], the final element.
  for (int j = 0; j < 15; ++j) {
    round(0, 1, 2, 3, 8 + 2 * j);
    round(2, 3, 0, 1, 10 + 2 * j);
  }
  std::uint32_t out[4] = {r[2] ^ k[4], r[3] ^ k[5], r[0] ^ k[6], r[1] ^ k[7]};
  std::string bytes;
  for (std::uint32_t w : out)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(w >> (8 * i));
  return bytes;
}

TEST(TwofishVariant, MatchesItsDescriptionForEveryKeyLength) {
  // The lengths lie on and around the padding steps: 0 to 16 give a 16-byte key, 17 to 24 give 24
  // bytes, and 25 to 32 give 32.
  for (std::size_t keyLength : {0, 1, 15, 16, 17, 20, 24, 25, 31, 32}) {
    std::string key, plain;
    for (std::size_t i = 0; i < keyLength; ++i) key += static_cast<char>(i * 37 + 11);
    for (int i = 0; i < 16; ++i) plain += static_cast<char>(i * 91 + static_cast<int>(keyLength));
    TEnc_Twofish tf;
    tf.Init(key.data(), static_cast<int>(keyLength));
    std::string block = plain;
    tf.EncryptBlock(Bytes(block));
    // Compares the cipher with the separate implementation above, so an error shared by its
    // encryption and decryption still shows, which the round trip below could not reveal.
    EXPECT_EQ(ToHex(block), ToHex(VariantEncrypt(key, plain))) << "key length " << keyLength;
    tf.DecryptBlock(Bytes(block));
    EXPECT_EQ(block, plain);
  }
}

TEST(TwofishVariant, DoesNotReproduceStandardTwofish) {
  for (const auto& r : ReadVectorFile("twofish.txt")) {
    if (r[0] != "ECB" || r[2] != "ival") continue;
    std::string key = FromHex(r[3]), block = FromHex(r[4]);
    TEnc_Twofish tf;
    tf.Init(key.data(), static_cast<int>(key.size()));
    tf.EncryptBlock(Bytes(block));
    EXPECT_NE(ToHex(block), Lower(r[5])) << r[1];
    // The round trip must hold even though the ciphertext differs from the published one.
    tf.DecryptBlock(Bytes(block));
    EXPECT_EQ(ToHex(block), Lower(r[4]));
  }
}

}  // namespace
}  // namespace dataproc
