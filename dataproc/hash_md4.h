// THash_MD4: MD4 (RFC 1320), and the 64-byte block buffering and padding
// that its descendants THash_RipeMD160 and THash_SHA reuse.
//
// The byte count is 32-bit, so the length field of the padding is the bit
// count modulo 2^32 (inputs of 512 MiB or more do not hash to the published
// values; nothing in the engine hashes that much). The object zeroes its
// state, pending block and digest when it is destroyed.
#pragma once

#include <cstdint>

#include "dataproc/hash.h"

namespace dataproc {

class THash_MD4 : public THash {
 public:
  ~THash_MD4() override;

  void Start() override;
  void Update(const void* data, std::size_t length) override;
  using THash::Update;
  void Finish() override;
  std::uint8_t* Digest() override { return digest_; }
  int DigestSize() const override { return 16; }
  const char* ClassName() const override { return "THash_MD4"; }

 protected:
  // Compresses one 64-byte block into State.
  virtual void Transform(const std::uint8_t* block);
  // Appends the 80 byte, zero fill and the 64-bit bit count (little- or
  // big-endian) and runs the last Transform(s).
  void Pad(bool bigEndianLength);

  std::uint32_t count_ = 0;  // bytes fed since Start, modulo 2^32
  std::uint8_t block_[64] = {};
  std::uint32_t state_[10] = {};
  std::uint8_t digest_[20] = {};
};

}  // namespace dataproc
