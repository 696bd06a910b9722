// Loads and stores of 32-bit words in a fixed byte order, and rotations.
// Written byte by byte so that they are right on any host; compilers turn
// them into single moves or byte-swap instructions.
#pragma once

#include <cstdint>

namespace dataproc {

inline std::uint32_t LoadLE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

inline std::uint32_t LoadBE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline void StoreBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

inline std::uint32_t Rol32(std::uint32_t v, int n) {
  return (v << (n & 31)) | (v >> ((32 - n) & 31));
}

inline std::uint32_t Ror32(std::uint32_t v, int n) {
  return (v >> (n & 31)) | (v << ((32 - n) & 31));
}

}  // namespace dataproc
