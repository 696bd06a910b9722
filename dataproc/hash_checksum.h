// 32-bit checksums with the THash interface: THash_XOR32, a rotate-and-xor
// sum of 16-bit words of the system's own, and its descendant THash_CRC32,
// the CRC-32 of zlib (reflected polynomial EDB88320, initial value FFFFFFFF,
// final complement), computed by zlib's crc32_z. Table storage checks blobs
// with BufferCRC32.
// The 4-byte digest is the sum, little-endian.
#pragma once

#include <cstdint>

#include "dataproc/hash.h"

namespace dataproc {

class THash_XOR32 : public THash {
 public:
  ~THash_XOR32() override;

  void Start() override {
    sum_ = 0;
    Publish();
  }
  // An odd length first xors the 16-bit word at data (a single byte counts
  // as the low byte of a word whose high byte is 0) and then advances one
  // byte; every following whole 16-bit little-endian word rotates the sum
  // left by 5 and is xored into its low 16 bits.
  void Update(const void* data, std::size_t length) override;
  using THash::Update;
  std::uint8_t* Digest() override { return digest_; }
  int DigestSize() const override { return 4; }
  const char* ClassName() const override { return "THash_XOR32"; }

  std::uint32_t Sum() const { return sum_; }

 protected:
  // Copies the running sum into the digest bytes, little-endian.
  void Publish();

  std::uint32_t sum_ = 0;
  std::uint8_t digest_[4] = {};
};

class THash_CRC32 : public THash_XOR32 {
 public:
  void Start() override {
    sum_ = 0xFFFFFFFF;
    Publish();
  }
  void Update(const void* data, std::size_t length) override;
  using THash::Update;
  void Finish() override {
    sum_ = ~sum_;
    Publish();
  }
  const char* ClassName() const override { return "THash_CRC32"; }
};

// The CRC-32 of length bytes at data (0 for no bytes).
std::uint32_t BufferCRC32(const void* data, std::size_t length);

}  // namespace dataproc
