/*
 * Computes the Twofish primitives from small constant tables, with no state that changes between
 * calls. The two byte permutations are expanded at compile time; every other table lookup and
 * matrix product starts from them or from the two GF(2^8) matrices. H and BuildGTables share the
 * same per-byte lane function, so the direct form and the table form of g agree. A key goes
 * through SplitKey first, and BuildGTables then consumes its S words in reverse order.
 */
#include "dataproc/twofish_blocks.h"

#include <array>

#include "dataproc/byte_order.h"

namespace dataproc::twofish {

namespace {

// The 4-bit tables t0..t3 from which q0 and q1 are built.
constexpr std::uint8_t kQ0T[4][16] = {
    {0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
    {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
    {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
    {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}};
constexpr std::uint8_t kQ1T[4][16] = {
    {0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
    {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
    {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
    {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}};

constexpr std::uint8_t kMds[4][4] = {{0x01, 0xEF, 0x5B, 0x5B},
                                     {0x5B, 0xEF, 0xEF, 0x01},
                                     {0xEF, 0x5B, 0x01, 0xEF},
                                     {0xEF, 0x01, 0xEF, 0x5B}};
constexpr std::uint8_t kRs[4][8] = {{0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
                                    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
                                    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
                                    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};
// Both polynomials include their x^8 term, bit 8, so that one XOR in GfMultiply also clears the
// overflow bit.
constexpr unsigned kMdsPoly = 0x169;
constexpr unsigned kRsPoly = 0x14D;

// The shift by 3 spills above bit 3, hence the mask: Ror4(3) is (1 | 24) & 15 = 9.
constexpr std::uint8_t Ror4(std::uint8_t x) {
  return static_cast<std::uint8_t>(((x >> 1) | (x << 3)) & 15);
}

// Works on two 4-bit halves in two rounds, the first using t[0] and t[1], the second t[2] and
// t[3]. For kQ0T and x = 0, round one gives a = 8, b = E; round two looks up t[2][6] = 9 and
// t[3][F] = A. The halves swap places on return, so the result is A9.
constexpr std::uint8_t Permute(const std::uint8_t (*t)[16], std::uint8_t x) {
  std::uint8_t a = x >> 4, b = x & 15;
  for (int round = 0; round < 2; ++round) {
    std::uint8_t a1 = a ^ b;
    // Of 8 * a only the lowest bit of a survives the mask: the term is 8 for odd a and 0 for even
    // a.
    std::uint8_t b1 = static_cast<std::uint8_t>(a ^ Ror4(b) ^ ((8 * a) & 15));
    a = t[2 * round][a1];
    b = t[2 * round + 1][b1];
  }
  return static_cast<std::uint8_t>(16 * b + a);
}

constexpr std::array<std::uint8_t, 256> MakeQ(const std::uint8_t (*t)[16]) {
  std::array<std::uint8_t, 256> q{};
  for (int x = 0; x < 256; ++x) q[x] = Permute(t, static_cast<std::uint8_t>(x));
  return q;
}

constexpr std::array<std::uint8_t, 256> kQ0 = MakeQ(kQ0T);
constexpr std::array<std::uint8_t, 256> kQ1 = MakeQ(kQ1T);

// Shift-and-XOR multiplication: x is a times the current power of two, reduced at once so that it
// stays below 100 hex. With a = 80, b = 2 and poly 169, x becomes 100 ^ 169 = 69, which is the
// product.
std::uint8_t GfMultiply(std::uint8_t a, std::uint8_t b, unsigned poly) {
  unsigned result = 0, x = a;
  for (; b != 0; b >>= 1) {
    if (b & 1) result ^= x;
    x <<= 1;
    if (x & 0x100) x ^= poly;
  }
  return static_cast<std::uint8_t>(result);
}

inline std::uint8_t Byte(std::uint32_t w, int i) { return static_cast<std::uint8_t>(w >> (8 * i)); }

// One byte lane of h before the MDS step.
std::uint8_t HLane(int lane, std::uint8_t y, const std::uint32_t* l, int k) {
  static constexpr bool kFirstQ1[2][4] = {{true, false, false, true},   // k = 4, with L3
                                          {true, true, false, false}};  // k >= 3, with L2
  static constexpr bool kLastQ1[3][4] = {{false, true, false, true},    // innermost, with L1
                                         {false, false, true, true},    // with L0
                                         {true, false, true, false}};   // outermost
  auto q = [](bool one, std::uint8_t v) { return one ? kQ1[v] : kQ0[v]; };
  // The steps run from the innermost key word outwards. k = 4 takes both conditional steps, k = 3
  // only the second, k = 2 neither; l[1] and l[0] are read in every case, and no word beyond
  // l[k-1] is.
  if (k == 4) y = q(kFirstQ1[0][lane], y) ^ Byte(l[3], lane);
  if (k >= 3) y = q(kFirstQ1[1][lane], y) ^ Byte(l[2], lane);
  y = q(kLastQ1[0][lane], y) ^ Byte(l[1], lane);
  y = q(kLastQ1[1][lane], y) ^ Byte(l[0], lane);
  return q(kLastQ1[2][lane], y);
}

}  // namespace

std::uint8_t Q0(std::uint8_t x) { return kQ0[x]; }
std::uint8_t Q1(std::uint8_t x) { return kQ1[x]; }

std::uint32_t MdsMultiply(std::uint8_t y0, std::uint8_t y1, std::uint8_t y2, std::uint8_t y3) {
  const std::uint8_t y[4] = {y0, y1, y2, y3};
  std::uint32_t z = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t zi = 0;
    for (int j = 0; j < 4; ++j) zi ^= GfMultiply(kMds[i][j], y[j], kMdsPoly);
    // Row i of the matrix yields byte i of the word, so MdsMultiply(1, 0, 0, 0) returns the first
    // column as EFEF5B01.
    z |= std::uint32_t{zi} << (8 * i);
  }
  return z;
}

std::uint32_t RsMultiply(const std::uint8_t* m) {
  std::uint32_t s = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t si = 0;
    for (int j = 0; j < 8; ++j) si ^= GfMultiply(kRs[i][j], m[j], kRsPoly);
    s |= std::uint32_t{si} << (8 * i);
  }
  return s;
}

std::uint32_t H(std::uint32_t x, const std::uint32_t* l, int k) {
  return MdsMultiply(HLane(0, Byte(x, 0), l, k), HLane(1, Byte(x, 1), l, k),
                     HLane(2, Byte(x, 2), l, k), HLane(3, Byte(x, 3), l, k));
}

KeyWords SplitKey(const std::uint8_t* paddedKey, int paddedLength) {
  KeyWords key;
  // Lengths 16, 24 and 32 give k = 2, 3 and 4. k also bounds the writes into the four-element
  // arrays of KeyWords, so the length must not exceed 32.
  key.k = paddedLength / 8;
  for (int i = 0; i < key.k; ++i) {
    key.me[i] = LoadLE32(paddedKey + 8 * i);
    key.mo[i] = LoadLE32(paddedKey + 8 * i + 4);
    key.s[i] = RsMultiply(paddedKey + 8 * i);
  }
  return key;
}

void BuildGTables(const KeyWords& key, std::uint32_t (*t)[256]) {
  std::uint32_t l[4] = {};
  // For k = 3 this sets l[0] = s[2], l[1] = s[1] and l[2] = s[0]; l[3] stays zero and is not read
  // by HLane.
  for (int i = 0; i < key.k; ++i) l[i] = key.s[key.k - 1 - i];
  for (int lane = 0; lane < 4; ++lane) {
    for (int b = 0; b < 256; ++b) {
      // The other lanes stay zero and add nothing to the product. The matrix product is linear
      // under XOR, so the four single-lane words that G combines add up to the full MDS result.
      std::uint8_t y[4] = {0, 0, 0, 0};
      y[lane] = HLane(lane, static_cast<std::uint8_t>(b), l, key.k);
      t[lane][b] = MdsMultiply(y[0], y[1], y[2], y[3]);
    }
  }
}

}  // namespace dataproc::twofish
