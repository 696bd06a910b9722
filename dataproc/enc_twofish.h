// TEnc_Twofish: the Twofish variant that encrypted database files use,
// 128-bit blocks, keys of up to 32 bytes. It is built from the standard
// Twofish blocks (twofish_blocks.h) but is not standard Twofish, and stored
// data depends on both differences:
//  1. the odd subkeys are K[2i+1] = ROL(A + (B >> 1), 9) instead of
//     ROL(A + 2B, 9);
//  2. the rounds: 15 iterations of two rounds (30 in all), the subkey pair
//     of an iteration's second round being used again by the next
//     iteration's first round.
// A block is four little-endian words. The key is padded with zero bytes to
// 16, 24 or 32 bytes. The key schedule holds 40 subkeys and the four
// key-dependent g tables of 256 words.
#pragma once

#include "dataproc/encrypt.h"

namespace dataproc {

class TEnc_Twofish : public TEncrypt {
 public:
  static constexpr int kBlockSize = 16;
  static constexpr int kKeySize = 32;
  static constexpr int kKeyScheduleSize = (40 + 4 * 256) * 4;

  TEnc_Twofish() : TEncrypt(kBlockSize, kKeySize, kKeyScheduleSize) {}
  const char* ClassName() const override { return "TEnc_Twofish"; }

  void Init(const void* key, int keyLength, const void* iv = nullptr) override;
  void EncryptBlock(std::uint8_t* block) override;
  void DecryptBlock(std::uint8_t* block) override;
};

}  // namespace dataproc
