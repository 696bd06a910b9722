// TEnc_Blowfish: Blowfish (1993), 16 rounds, 64-bit blocks, keys of up to 56
// bytes. A block is two 32-bit words read and written big-endian (bytes 0-3
// the left half); key bytes enter the P-array four at a time, first byte
// most significant. The key schedule holds the 18 P words and the four
// S-boxes of 256 words, computed once per key.
#pragma once

#include "dataproc/encrypt.h"

namespace dataproc {

class TEnc_Blowfish : public TEncrypt {
 public:
  static constexpr int kBlockSize = 8;
  static constexpr int kKeySize = 56;
  static constexpr int kKeyScheduleSize = (18 + 4 * 256) * 4;

  TEnc_Blowfish() : TEncrypt(kBlockSize, kKeySize, kKeyScheduleSize) {}
  const char* ClassName() const override { return "TEnc_Blowfish"; }

  // A key of no bytes mixes nothing into the P-array, which is the same as a
  // key of one zero byte.
  void Init(const void* key, int keyLength, const void* iv = nullptr) override;
  void EncryptBlock(std::uint8_t* block) override;
  void DecryptBlock(std::uint8_t* block) override;

 private:
  void Encrypt(std::uint32_t& left, std::uint32_t& right) const;
};

}  // namespace dataproc
