#include "talcdb/format/file_header.h"

#include <cstring>
#include <string_view>

#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"

namespace talcdb {

bool SignatureOk(const std::uint8_t* header, std::size_t available) {
  if (available < static_cast<std::size_t>(layout::kSignatureSize)) return false;
  return GetText(header, layout::kSignatureSize) == layout::kSignature;
}

TVersionCheck CheckVersion(const std::uint8_t* header) {
  const std::string version = GetText(header + layout::kVersionOffset, layout::kVersionSize);
  if (version == layout::kRefusedVersion) return TVersionCheck::kNotCompatible;
  // Byte-wise, unsigned; a text that is the start of a longer one is smaller.
  const std::string_view newest = layout::kNewestVersion;
  const auto common = std::min(version.size(), newest.size());
  const int c = std::memcmp(version.data(), newest.data(), common);
  const bool higher = c > 0 || (c == 0 && version.size() > newest.size());
  return higher ? TVersionCheck::kTooHigh : TVersionCheck::kAccepted;
}

void WriteFileHeader(std::uint8_t* header, const std::string& version) {
  PutText(header, layout::kSignatureSize, layout::kSignature);
  // The version field may be full: five characters and no zero byte.
  std::memset(header + layout::kVersionOffset, 0, layout::kVersionSize);
  std::memcpy(header + layout::kVersionOffset, version.data(),
              std::min<std::size_t>(version.size(), layout::kVersionSize));
}

}  // namespace talcdb
