/*
 * Compresses one 64-byte block for RIPEMD-160. Buffering, padding and digest output are inherited
 * from THash_MD4, which calls this Transform for full blocks and for the padding. Two lines of 80
 * steps start from the same five state words, read the same message words in different orders, and
 * are folded together into the state at the end.
 */
#include "dataproc/hash_ripemd160.h"

#include "dataproc/byte_order.h"

namespace dataproc {

namespace {

// Message word order and rotation amounts of the left and right lines.
constexpr std::uint8_t kRL[80] = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15,
                                  7, 4,  13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,
                                  3, 10, 14, 4,  9,  15, 8,  1,  2,  7, 0,  6,  13, 11, 5,  12,
                                  1, 9,  11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2,
                                  4, 0,  5,  9,  7,  12, 2,  10, 14, 1, 3,  8,  11, 6,  15, 13};
constexpr std::uint8_t kRR[80] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,
                                  6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
                                  15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,
                                  8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14,
                                  12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr std::uint8_t kSL[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
                                  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
                                  11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
                                  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12,
                                  9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr std::uint8_t kSR[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
                                  9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
                                  9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
                                  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,
                                  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
// One constant per round of 16 steps, indexed by round, while the tables above are indexed by the
// step i.
constexpr std::uint32_t kKL[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr std::uint32_t kKR[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// The left line passes the round number and the right line passes 4 minus it, so the right line
// uses the functions in reverse order; in round 2 both use case 2.
inline std::uint32_t Fn(int j, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  switch (j) {
    case 0:
      return x ^ y ^ z;
    case 1:
      return (x & y) | (~x & z);
    case 2:
      return (x | ~y) ^ z;
    case 3:
      return (x & z) | (y & ~z);
    default:
      return x ^ (y | ~z);
  }
}

}  // namespace

void THash_RipeMD160::Transform(const std::uint8_t* block) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
  std::uint32_t al = state_[0], bl = state_[1], cl = state_[2], dl = state_[3], el = state_[4];
  std::uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
  for (int round = 0; round < 5; ++round) {
    for (int i = round * 16; i < round * 16 + 16; ++i) {
      // t needs all five old registers, so it is formed before they shift along. At i = 16, in
      // round 1, the left line takes x[7] and rotates by 7, while the right line takes x[6] and
      // rotates by 9.
      std::uint32_t t = Rol32(al + Fn(round, bl, cl, dl) + x[kRL[i]] + kKL[round], kSL[i]) + el;
      al = el;
      el = dl;
      dl = Rol32(cl, 10);
      cl = bl;
      bl = t;
      t = Rol32(ar + Fn(4 - round, br, cr, dr) + x[kRR[i]] + kKR[round], kSR[i]) + er;
      ar = er;
      er = dr;
      dr = Rol32(cr, 10);
      cr = br;
      br = t;
    }
  }
  // Each new word adds one register from each line to the next old state word. The order matters:
  // a word is overwritten only after the statement before has read it, and t holds the new first
  // word because state_[4] still needs the old state_[0].
  std::uint32_t t = state_[1] + cl + dr;
  state_[1] = state_[2] + dl + er;
  state_[2] = state_[3] + el + ar;
  state_[3] = state_[4] + al + br;
  state_[4] = state_[0] + bl + cr;
  state_[0] = t;
}

}  // namespace dataproc
