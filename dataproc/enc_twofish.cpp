/*
 * Encrypts and decrypts 16-byte blocks in place with subkeys and key-dependent lookup tables that
 * Init computes once per key. Both live in the base class's word array, subkeys first, so the
 * block methods derive nothing from the key themselves. Decryption walks the same subkeys
 * backwards and inverts each half of an encryption iteration.
 */
#include "dataproc/enc_twofish.h"

#include <cstring>

#include "dataproc/byte_order.h"
#include "dataproc/secure_wipe.h"
#include "dataproc/twofish_blocks.h"

namespace dataproc {

namespace {

// Key schedule layout in words: K[0..39], then the four g tables.
constexpr int kTableOffset = 40;

using GTables = const std::uint32_t (*)[256];

inline GTables Tables(std::uint32_t* words) {
  return reinterpret_cast<GTables>(words + kTableOffset);
}

}  // namespace

void TEnc_Twofish::Init(const void* key, int keyLength, const void* iv) {
  BeginInit(keyLength);
  std::uint8_t padded[32] = {};
  if (keyLength > 0) std::memcpy(padded, key, static_cast<std::size_t>(keyLength));
  // BeginInit has clamped the length to 0..32. A 20-byte key, for example, is taken as 24 bytes,
  // the last four zero.
  int paddedLength = keyLength <= 16 ? 16 : keyLength <= 24 ? 24 : 32;
  twofish::KeyWords split = twofish::SplitKey(padded, paddedLength);

  std::uint32_t* words = KeyWords();
  constexpr std::uint32_t kRho = 0x01010101;
  for (std::uint32_t i = 0; i < 20; ++i) {
    // Multiplying by kRho repeats the index in all four bytes: i = 1 gives 0x02020202 here and
    // 0x03030303 for b.
    std::uint32_t a = twofish::H(2 * i * kRho, split.me, split.k);
    std::uint32_t b = Rol32(twofish::H((2 * i + 1) * kRho, split.mo, split.k), 8);
    words[2 * i] = a + b;
    words[2 * i + 1] = Rol32(a + (b >> 1), 9);
  }
  twofish::BuildGTables(split, reinterpret_cast<std::uint32_t(*)[256]>(words + kTableOffset));
  // Both locals hold key material that would otherwise stay on the stack.
  SecureWipe(padded, sizeof padded);
  SecureWipe(&split, sizeof split);
  // EndInit may encrypt the vector, so subkeys and tables must be in place first.
  EndInit(iv);
}

void TEnc_Twofish::EncryptBlock(std::uint8_t* block) {
  std::uint32_t* k = KeyWords();
  GTables t = Tables(k);
  std::uint32_t r0 = LoadLE32(block) ^ k[0], r1 = LoadLE32(block + 4) ^ k[1];
  std::uint32_t r2 = LoadLE32(block + 8) ^ k[2], r3 = LoadLE32(block + 12) ^ k[3];
  for (int j = 0; j < 15; ++j) {
    // Iteration j reads k[8 + 2j] to k[11 + 2j]: 8..11 for j = 0, 10..13 for j = 1 and 36..39 for
    // j = 14.
    const std::uint32_t* rk = k + 8 + 2 * j;
    std::uint32_t t0 = twofish::G(t, r0), t1 = twofish::G(t, Rol32(r1, 8));
    r3 = Rol32(r3, 1);
    r2 ^= t0 + t1 + rk[0];
    r3 ^= t0 + 2 * t1 + rk[1];
    r2 = Ror32(r2, 1);
    t0 = twofish::G(t, r2);
    t1 = twofish::G(t, Rol32(r3, 8));
    r1 = Rol32(r1, 1);
    r0 ^= t0 + t1 + rk[2];
    r1 ^= t0 + 2 * t1 + rk[3];
    r0 = Ror32(r0, 1);
  }
  StoreLE32(block, r2 ^ k[4]);
  StoreLE32(block + 4, r3 ^ k[5]);
  StoreLE32(block + 8, r0 ^ k[6]);
  StoreLE32(block + 12, r1 ^ k[7]);
}

void TEnc_Twofish::DecryptBlock(std::uint8_t* block) {
  std::uint32_t* k = KeyWords();
  GTables t = Tables(k);
  std::uint32_t r2 = LoadLE32(block) ^ k[4], r3 = LoadLE32(block + 4) ^ k[5];
  std::uint32_t r0 = LoadLE32(block + 8) ^ k[6], r1 = LoadLE32(block + 12) ^ k[7];
  for (int j = 14; j >= 0; --j) {
    const std::uint32_t* rk = k + 8 + 2 * j;
    // r2 and r3 still hold what encryption fed to G in its second half, so the same t0 and t1 come
    // out and the XOR cancels them.
    std::uint32_t t0 = twofish::G(t, r2), t1 = twofish::G(t, Rol32(r3, 8));
    r0 = Rol32(r0, 1);
    r0 ^= t0 + t1 + rk[2];
    r1 ^= t0 + 2 * t1 + rk[3];
    r1 = Ror32(r1, 1);
    t0 = twofish::G(t, r0);
    t1 = twofish::G(t, Rol32(r1, 8));
    r2 = Rol32(r2, 1);
    r2 ^= t0 + t1 + rk[0];
    r3 ^= t0 + 2 * t1 + rk[1];
    r3 = Ror32(r3, 1);
  }
  StoreLE32(block, r0 ^ k[0]);
  StoreLE32(block + 4, r1 ^ k[1]);
  StoreLE32(block + 8, r2 ^ k[2]);
  StoreLE32(block + 12, r3 ^ k[3]);
}

}  // namespace dataproc
