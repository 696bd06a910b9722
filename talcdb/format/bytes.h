// Little-endian integers and fixed-size text fields inside byte images of
// the file's structures. Callers pass pointers into buffers they own and
// have already checked to be large enough.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace talcdb {

inline std::uint32_t GetUInt32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

inline std::int32_t GetInt32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(GetUInt32(p));
}

inline void PutInt32(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::int64_t GetInt64(const std::uint8_t* p) {
  return static_cast<std::int64_t>(std::uint64_t{GetUInt32(p)} | std::uint64_t{GetUInt32(p + 4)}
                                                                     << 32);
}

inline void PutInt64(std::uint8_t* p, std::int64_t value) {
  const auto v = static_cast<std::uint64_t>(value);
  PutInt32(p, static_cast<std::int32_t>(v & 0xFFFFFFFFu));
  PutInt32(p + 4, static_cast<std::int32_t>(v >> 32));
}

// A text field: the characters up to the first zero byte, or all of them.
inline std::string GetText(const std::uint8_t* p, int fieldSize) {
  const void* zero = std::memchr(p, 0, static_cast<std::size_t>(fieldSize));
  const auto length = zero ? static_cast<const std::uint8_t*>(zero) - p : fieldSize;
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
}

// Writes at most fieldSize - 1 characters and zero-fills the rest, so the
// field always ends with a zero byte.
inline void PutText(std::uint8_t* p, int fieldSize, std::string_view text) {
  const auto n = std::min(text.size(), static_cast<std::size_t>(fieldSize - 1));
  std::memcpy(p, text.data(), n);
  std::memset(p + n, 0, static_cast<std::size_t>(fieldSize) - n);
}

}  // namespace talcdb
