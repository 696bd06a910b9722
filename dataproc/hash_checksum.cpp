#include "dataproc/hash_checksum.h"

#include <array>

#include "dataproc/byte_order.h"
#include "dataproc/secure_wipe.h"

namespace dataproc {

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

THash_XOR32::~THash_XOR32() {
  SecureWipe(&sum_, sizeof sum_);
  SecureWipe(digest_, sizeof digest_);
}

void THash_XOR32::Update(const void* data, std::size_t length) {
  if (length == 0 || data == nullptr) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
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
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint32_t crc = sum_;
  for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kCrcTable[(crc ^ p[i]) & 0xFF];
  sum_ = crc;
  Publish();
}

std::uint32_t BufferCRC32(const void* data, std::size_t length) {
  THash_CRC32 crc;
  crc.Start();
  crc.Update(data, length);
  crc.Finish();
  return LoadLE32(crc.Digest());
}

}  // namespace dataproc
