/*
 * Encrypts and decrypts 8-byte blocks in place with a 32-round Feistel network driven by eight key
 * words. Init fills the base class's key schedule with those words, and both block methods pass it
 * to one shared routine, differing only in the order in which the words are used. The lookup
 * tables are built from the S-boxes on first use and then shared between cipher objects.
 */
#include "dataproc/enc_gost.h"

#include <array>
#include <cstring>

#include "dataproc/byte_order.h"

namespace dataproc {

const std::uint8_t kGostSBox[8][16] = {
    {0x4, 0xA, 0x9, 0x2, 0xD, 0x8, 0x0, 0xE, 0x6, 0xB, 0x1, 0xC, 0x7, 0xF, 0x5, 0x3},
    {0xE, 0xB, 0x4, 0xC, 0x6, 0xD, 0xF, 0xA, 0x2, 0x3, 0x8, 0x1, 0x0, 0x7, 0x5, 0x9},
    {0x5, 0x8, 0x1, 0xD, 0xA, 0x3, 0x4, 0x2, 0xE, 0xF, 0xC, 0x7, 0x6, 0x0, 0x9, 0xB},
    {0x7, 0xD, 0xA, 0x1, 0x0, 0x8, 0x9, 0xF, 0xE, 0x4, 0x6, 0xC, 0xB, 0x2, 0x5, 0x3},
    {0x6, 0xC, 0x7, 0x1, 0x5, 0xF, 0xD, 0x8, 0x4, 0xA, 0x9, 0xE, 0x0, 0x3, 0xB, 0x2},
    {0x4, 0xB, 0xA, 0x0, 0x7, 0x2, 0x1, 0xD, 0x3, 0x6, 0x8, 0x5, 0x9, 0xC, 0xF, 0xE},
    {0xD, 0xB, 0x4, 0x1, 0x3, 0xF, 0x5, 0x9, 0x0, 0xA, 0xE, 0x7, 0x6, 0x8, 0x2, 0xC},
    {0x1, 0xF, 0xD, 0x0, 0x5, 0x7, 0xA, 0x4, 0x9, 0x2, 0x3, 0xE, 0x6, 0xB, 0x8, 0xC},
};

namespace {

// Substitution and rotation folded into four byte tables: the round
// function of x is T[0][x & FF] ^ T[1][x >> 8 & FF] ^ T[2][..] ^ T[3][..].
struct RoundTables {
  std::array<std::array<std::uint32_t, 256>, 4> t{};
  RoundTables() {
    for (int j = 0; j < 4; ++j) {
      for (std::uint32_t x = 0; x < 256; ++x) {
        // The index byte carries two nibbles: the even S-box fills the low half, the odd one the
        // high half. For j = 0 and x = 0 this gives 0xE4, and the rotation makes t[0][0] =
        // 0x72000.
        std::uint32_t sub = std::uint32_t{kGostSBox[2 * j][x & 15]} |
                            std::uint32_t{kGostSBox[2 * j + 1][x >> 4]} << 4;
        t[j][x] = Rol32(sub << (8 * j), 11);
      }
    }
  }
};

const RoundTables& Tables() {
  static const RoundTables tables;
  return tables;
}

inline std::uint32_t F(const RoundTables& r, std::uint32_t x) {
  return r.t[0][x & 0xFF] ^ r.t[1][(x >> 8) & 0xFF] ^ r.t[2][(x >> 16) & 0xFF] ^ r.t[3][x >> 24];
}

// Key word order of the 32 rounds.
constexpr int kEncryptOrder[32] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7,
                                   0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
// The exact reverse of the encryption order, as undoing the rounds requires.
constexpr int kDecryptOrder[32] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0,
                                   7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0};

void Crypt(const std::uint32_t* k, const int* order, std::uint8_t* block) {
  const RoundTables& r = Tables();
  std::uint32_t a = LoadLE32(block), b = LoadLE32(block + 4);
  for (int i = 0; i < 32; i += 2) {
    b ^= F(r, a + k[order[i]]);
    a ^= F(r, b + k[order[i + 1]]);
  }
  // The halves go out swapped, so the opposite pass loads them in the roles it needs to undo the
  // last round first.
  StoreLE32(block, b);
  StoreLE32(block + 4, a);
}

}  // namespace

void TEnc_Gost::Init(const void* key, int keyLength, const void* iv) {
  BeginInit(keyLength);
  std::uint8_t* bytes = KeySchedule();
  // BeginInit has zeroed the schedule and clamped keyLength to 0..32, so the copy fits.
  if (keyLength > 0) std::memcpy(bytes, key, static_cast<std::size_t>(keyLength));
  std::uint32_t* words = KeyWords();
  for (int i = 0; i < 8; ++i) words[i] = LoadLE32(bytes + 4 * i);
  // Without an iv this encrypts a block, so the key words must be complete by now.
  EndInit(iv);
}

void TEnc_Gost::EncryptBlock(std::uint8_t* block) { Crypt(KeyWords(), kEncryptOrder, block); }

void TEnc_Gost::DecryptBlock(std::uint8_t* block) { Crypt(KeyWords(), kDecryptOrder, block); }

}  // namespace dataproc
