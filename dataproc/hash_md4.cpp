/*
 * Feeds input through a 64-byte compression function and writes the digest. Update compresses full
 * blocks as they arrive and keeps the remainder in block_; Finish has Pad close the message and
 * then stores the state words. Start must come first, since it loads the state that compression
 * builds on. Transform is virtual, so the same buffering drives the descendants' compression.
 */
#include "dataproc/hash_md4.h"

#include <cstring>

#include "dataproc/byte_order.h"
#include "dataproc/secure_wipe.h"

namespace dataproc {

THash_MD4::~THash_MD4() {
  SecureWipe(digest_, sizeof digest_);
  SecureWipe(state_, sizeof state_);
  SecureWipe(block_, sizeof block_);
}

void THash_MD4::Start() {
  count_ = 0;
  std::memset(block_, 0, sizeof block_);
  std::memset(state_, 0, sizeof state_);
  std::memset(digest_, 0, sizeof digest_);
  state_[0] = 0x67452301;
  state_[1] = 0xEFCDAB89;
  state_[2] = 0x98BADCFE;
  state_[3] = 0x10325476;
  // MD4 itself does not read this fifth word; it serves the inherited Start of descendants with
  // five state words.
  state_[4] = 0xC3D2E1F0;
}

void THash_MD4::Update(const void* data, std::size_t length) {
  if (length == 0 || data == nullptr) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  // Taken before count_ grows, because it is the number of bytes already waiting in block_. With
  // 60 waiting and 10 new, 4 complete the block, it is compressed, and the last 6 go to the front
  // of block_.
  std::size_t pending = count_ % 64;
  count_ += static_cast<std::uint32_t>(length);
  if (pending > 0) {
    std::size_t take = 64 - pending < length ? 64 - pending : length;
    std::memcpy(block_ + pending, p, take);
    p += take;
    length -= take;
    if (pending + take < 64) return;
    Transform(block_);
  }
  for (; length >= 64; p += 64, length -= 64) Transform(p);
  if (length > 0) std::memcpy(block_, p, length);
}

void THash_MD4::Pad(bool bigEndianLength) {
  std::size_t pending = count_ % 64;
  // There is room for this byte because Update never leaves a full block pending.
  block_[pending++] = 0x80;
  std::memset(block_ + pending, 0, 64 - pending);
  // The length takes the last 8 bytes. With 55 pending, the 80 byte leaves exactly 8 and one block
  // is enough; with 56 it leaves 7, so this block is compressed and the length goes into a second
  // one.
  if (64 - pending < 8) {
    Transform(block_);
    std::memset(block_, 0, sizeof block_);
  }
  std::uint32_t bits = count_ * 8;
  if (bigEndianLength) {
    StoreBE32(block_ + 56, 0);
    StoreBE32(block_ + 60, bits);
  } else {
    StoreLE32(block_ + 56, bits);
    StoreLE32(block_ + 60, 0);
  }
  Transform(block_);
  std::memset(block_, 0, sizeof block_);
}

void THash_MD4::Finish() {
  Pad(false);
  // DigestSize is virtual, so this writes four words for MD4 and five for THash_RipeMD160.
  for (int i = 0; i < DigestSize() / 4; ++i) StoreLE32(digest_ + 4 * i, state_[i]);
}

namespace {

inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) | (~x & z);
}
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) | (x & z) | (y & z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }

}  // namespace

void THash_MD4::Transform(const std::uint8_t* block) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

// A step changes only its first register; the callers rotate the roles, so after four steps a is
// first again.
#define MD4_STEP(f, a, b, c, d, k, s, add) (a) = Rol32((a) + f((b), (c), (d)) + x[k] + (add), (s))
#define MD4_R1(k)                          \
  MD4_STEP(F, a, b, c, d, k, 3, 0);        \
  MD4_STEP(F, d, a, b, c, (k) + 1, 7, 0);  \
  MD4_STEP(F, c, d, a, b, (k) + 2, 11, 0); \
  MD4_STEP(F, b, c, d, a, (k) + 3, 19, 0)
  MD4_R1(0);
  MD4_R1(4);
  MD4_R1(8);
  MD4_R1(12);
#define MD4_R2(k)                                  \
  MD4_STEP(G, a, b, c, d, k, 3, 0x5A827999);       \
  MD4_STEP(G, d, a, b, c, (k) + 4, 5, 0x5A827999); \
  MD4_STEP(G, c, d, a, b, (k) + 8, 9, 0x5A827999); \
  MD4_STEP(G, b, c, d, a, (k) + 12, 13, 0x5A827999)
  MD4_R2(0);
  MD4_R2(1);
  MD4_R2(2);
  MD4_R2(3);
#define MD4_R3(k0, k1, k2, k3)                 \
  MD4_STEP(H, a, b, c, d, k0, 3, 0x6ED9EBA1);  \
  MD4_STEP(H, d, a, b, c, k1, 9, 0x6ED9EBA1);  \
  MD4_STEP(H, c, d, a, b, k2, 11, 0x6ED9EBA1); \
  MD4_STEP(H, b, c, d, a, k3, 15, 0x6ED9EBA1)
  MD4_R3(0, 8, 4, 12);
  MD4_R3(2, 10, 6, 14);
  MD4_R3(1, 9, 5, 13);
  MD4_R3(3, 11, 7, 15);
#undef MD4_R3
#undef MD4_R2
#undef MD4_R1
#undef MD4_STEP

  // The old state is added after all 48 steps, so state_ must stay untouched until here.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

}  // namespace dataproc
