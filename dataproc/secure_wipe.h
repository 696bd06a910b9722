// Overwrites memory that held secrets (keys, digests, cipher state) in a way
// the optimiser may not drop, even right before the memory is freed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dataproc {

inline void SecureFill(void* data, std::size_t size, std::uint8_t value) {
  volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = value;
}

inline void SecureWipe(void* data, std::size_t size) { SecureFill(data, size, 0); }

}  // namespace dataproc
