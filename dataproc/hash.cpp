/*
 * Runs a hash object from start to finished digest and turns the digest bytes into text.
 * HashString drives the object; DigestString picks the form and hands the bytes to DigestHex or
 * DigestBase64, or copies them unchanged. The two encoders keep no state and only read the bytes
 * they are given.
 */
#include "dataproc/hash.h"

#include "dataproc/byte_order.h"

namespace dataproc {

std::string DigestBase64(const std::uint8_t* data, std::size_t size) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    std::uint8_t group[3] = {0, 0, 0};
    for (std::size_t j = 0; j < 3 && i + j < size; ++j) group[j] = data[i + j];
    std::uint32_t v = std::uint32_t{group[0]} << 24 | std::uint32_t{group[1]} << 16 |
                      std::uint32_t{group[2]} << 8;
    // Each pass rotates the next six bits to the bottom, emits them and clears them, so the loop
    // ends once the remaining bits are zero. The single byte 04 gives only B, and the padding
    // makes it B==.
    while (v != 0) {
      v = Rol32(v, 6);
      out += kAlphabet[v & 63];
      v &= ~std::uint32_t{63};
    }
  }
  if (size % 3 == 1) out += "==";
  if (size % 3 == 2) out += "=";
  return out;
}

std::string DigestHex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string THash::DigestString(int format) const {
  const std::uint8_t* digest = Digest();
  std::size_t size = DigestSize() > 0 ? static_cast<std::size_t>(DigestSize()) : 0;
  if (digest == nullptr || size == 0) return {};
  // Must precede the switch, where 0 would otherwise fall to the raw default.
  if (format == kDigestFormatDefault) format = DefaultDigestFormat;
  switch (format) {
    case kDigestFormatHex:
      return DigestHex(digest, size);
    case kDigestFormatBase64:
      return DigestBase64(digest, size);
    default:
      return std::string(reinterpret_cast<const char*>(digest), size);
  }
}

std::string HashString(THashClass hashClass, std::string_view text, std::string* rawOut) {
  std::unique_ptr<THash> hash = hashClass();
  hash->Start();
  hash->Update(text);
  hash->Finish();
  // -1 matches no named format, so the raw bytes come back.
  if (rawOut != nullptr) *rawOut = hash->DigestString(-1);
  return hash->DigestString(kDigestFormatDefault);
}

}  // namespace dataproc
