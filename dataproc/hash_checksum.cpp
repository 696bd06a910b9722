/*
 * Computes the running 32-bit sums behind the checksum classes. Each Update folds its bytes into
 * sum_ and copies the result to digest_ through Publish, so the digest is current even before
 * Finish. THash_CRC32 shares those fields and the destructor that wipes them, while BufferCRC32
 * needs no object.
 */
#include "dataproc/hash_checksum.h"

#include <zlib.h>

#include "dataproc/byte_order.h"
#include "dataproc/secure_wipe.h"

namespace dataproc {

THash_XOR32::~THash_XOR32() {
  SecureWipe(&sum_, sizeof sum_);
  SecureWipe(digest_, sizeof digest_);
}

void THash_XOR32::Update(const void* data, std::size_t length) {
  if (length == 0 || data == nullptr) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  // From a zero sum, the bytes 01 02 03 first give 0201, which rotates to 4020 and is xored with
  // 0302, giving 4322. Parity is taken per call, so splitting the same input differently can
  // change the sum.
  if (length % 2 == 1) {
    std::uint32_t first = p[0] | (length > 1 ? std::uint32_t{p[1]} << 8 : 0);
    sum_ ^= first;
    ++p;
  }
  for (std::size_t i = 0; i < length / 2; ++i, p += 2) {
    sum_ = Rol32(sum_, 5) ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8);
  }
  Publish();
}

void THash_XOR32::Publish() { StoreLE32(digest_, sum_); }

void THash_CRC32::Update(const void* data, std::size_t length) {
  if (length == 0 || data == nullptr) return;
  // zlib keeps the same CRC (polynomial EDB88320) but takes and returns the
  // complemented value, where sum_ holds the register itself.
  sum_ = ~static_cast<std::uint32_t>(
      crc32_z(~sum_ & 0xFFFFFFFFu, static_cast<const Bytef*>(data), static_cast<z_size_t>(length)));
  Publish();
}

std::uint32_t BufferCRC32(const void* data, std::size_t length) {
  if (length == 0 || data == nullptr) return 0;
  // Starting from 0, zlib applies both complements itself, so this equals Start, one Update and
  // Finish on THash_CRC32.
  return static_cast<std::uint32_t>(
      crc32_z(0, static_cast<const Bytef*>(data), static_cast<z_size_t>(length)));
}

}  // namespace dataproc
