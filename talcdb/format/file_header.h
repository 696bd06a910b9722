// The 12-byte file header: the signature and the version text.
//
// Checks are split in two because the file object reports a bad signature
// and a bad version from two separate reads of the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talcdb {

// True when at least the signature field is present and reads "TalcDB".
bool SignatureOk(const std::uint8_t* header, std::size_t available);

enum class TVersionCheck {
  kAccepted,
  kNotCompatible,  // "1.00"
  kTooHigh,        // greater than the newest version the reader knows
};

// The version text (up to the first zero byte of its 5 bytes) against the
// rules of the reader; header must hold the full 12 bytes.
TVersionCheck CheckVersion(const std::uint8_t* header);

// Writes a complete header: the signature and the version text.
void WriteFileHeader(std::uint8_t* header, const std::string& version);

}  // namespace talcdb
