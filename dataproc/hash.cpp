#include "dataproc/hash.h"

namespace dataproc {

std::string THash::DigestString(int /*format*/) const {
  const std::uint8_t* d = Digest();
  int size = DigestSize();
  if (d == nullptr || size <= 0) return {};
  return std::string(reinterpret_cast<const char*>(d), static_cast<std::size_t>(size));
}

}  // namespace dataproc
