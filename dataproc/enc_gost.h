// TEnc_Gost: GOST 28147-89 in its basic (electronic codebook) form, 32
// rounds, 64-bit blocks, 256-bit keys, with the S-box set of the GOST R
// 34.11-94 test parameters (RFC 4357 id-GostR3411-94-TestParamSet).
// Key and block are little-endian words: the key schedule is the 32 key
// bytes as eight words K0..K7; a block is A = bytes 0-3, B = bytes 4-7 and
// is written back as B, A. Shorter keys are padded with zero bytes.
#pragma once

#include "dataproc/encrypt.h"

namespace dataproc {

// kGostSBox[i][x]: S-box i+1 (applied to bits 4i..4i+3) of the nibble x.
extern const std::uint8_t kGostSBox[8][16];

class TEnc_Gost : public TEncrypt {
 public:
  static constexpr int kBlockSize = 8;
  static constexpr int kKeySize = 32;
  static constexpr int kKeyScheduleSize = 32;

  TEnc_Gost() : TEncrypt(kBlockSize, kKeySize, kKeyScheduleSize) {}
  const char* ClassName() const override { return "TEnc_Gost"; }

  void Init(const void* key, int keyLength, const void* iv = nullptr) override;
  void EncryptBlock(std::uint8_t* block) override;
  void DecryptBlock(std::uint8_t* block) override;
};

}  // namespace dataproc
