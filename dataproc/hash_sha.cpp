/*
 * Compresses blocks in 80 steps over five registers and writes the digest as five big-endian
 * words. Buffering and starting state come from THash_MD4, with Pad told to store the length
 * big-endian. The schedule has no one-bit rotation, which makes this SHA-0; adding one would give
 * SHA-1 and different digests.
 */
#include "dataproc/hash_sha.h"

#include "dataproc/byte_order.h"

namespace dataproc {

void THash_SHA::Finish() {
  Pad(true);
  for (int i = 0; i < 5; ++i) StoreBE32(digest_ + 4 * i, state_[i]);
}

void THash_SHA::Transform(const std::uint8_t* block) {
  // The message schedule is kept in a ring of 16 words:
  // W[t] = W[t-3] xor W[t-8] xor W[t-14] xor W[t-16], with no rotation.
  std::uint32_t w[16];
  for (int i = 0; i < 16; ++i) w[i] = LoadBE32(block + 4 * i);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];

  // Five steps per line with the roles of a..e rotated, so no register moves.
#define SHA_W(i)        \
  ((i) < 16 ? w[(i)&15] \
            : (w[(i)&15] = w[((i)-3) & 15] ^ w[((i)-8) & 15] ^ w[((i)-14) & 15] ^ w[(i)&15]))
// The sum uses b before its rotation, so the two statements cannot be swapped. From step 16 on
// SHA_W overwrites a ring slot, so it must be expanded once per step and in order: step 16 stores
// w[13] ^ w[8] ^ w[2] ^ w[0] in w[0].
#define SHA_STEP(f, k, a, b, c, d, e, i)       \
  (e) += Rol32((a), 5) + (f) + (k) + SHA_W(i); \
  (b) = Rol32((b), 30)
#define SHA_FIVE(F, k, i)                          \
  SHA_STEP(F(b, c, d), k, a, b, c, d, e, i);       \
  SHA_STEP(F(a, b, c), k, e, a, b, c, d, (i) + 1); \
  SHA_STEP(F(e, a, b), k, d, e, a, b, c, (i) + 2); \
  SHA_STEP(F(d, e, a), k, c, d, e, a, b, (i) + 3); \
  SHA_STEP(F(c, d, e), k, b, c, d, e, a, (i) + 4)
#define SHA_CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define SHA_PARITY(x, y, z) ((x) ^ (y) ^ (z))
#define SHA_MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))
  SHA_FIVE(SHA_CH, 0x5A827999, 0);
  SHA_FIVE(SHA_CH, 0x5A827999, 5);
  SHA_FIVE(SHA_CH, 0x5A827999, 10);
  SHA_FIVE(SHA_CH, 0x5A827999, 15);
  SHA_FIVE(SHA_PARITY, 0x6ED9EBA1, 20);
  SHA_FIVE(SHA_PARITY, 0x6ED9EBA1, 25);
  SHA_FIVE(SHA_PARITY, 0x6ED9EBA1, 30);
  SHA_FIVE(SHA_PARITY, 0x6ED9EBA1, 35);
  SHA_FIVE(SHA_MAJ, 0x8F1BBCDC, 40);
  SHA_FIVE(SHA_MAJ, 0x8F1BBCDC, 45);
  SHA_FIVE(SHA_MAJ, 0x8F1BBCDC, 50);
  SHA_FIVE(SHA_MAJ, 0x8F1BBCDC, 55);
  SHA_FIVE(SHA_PARITY, 0xCA62C1D6, 60);
  SHA_FIVE(SHA_PARITY, 0xCA62C1D6, 65);
  SHA_FIVE(SHA_PARITY, 0xCA62C1D6, 70);
  SHA_FIVE(SHA_PARITY, 0xCA62C1D6, 75);
#undef SHA_MAJ
#undef SHA_PARITY
#undef SHA_CH
#undef SHA_FIVE
#undef SHA_STEP
#undef SHA_W

  // 80 steps are a multiple of five, so a to e are back in their first roles and each adds to its
  // own word.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

}  // namespace dataproc
