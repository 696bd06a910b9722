// TKeyRecord: how the key of an encrypted file is derived from its
// password, kept in bytes that the file format leaves unread (at offset 96,
// behind the extension record).
//
// A file encrypted by this program carries the record: the Argon2id cost and
// salt and the check value of password_key.h. Its options block still says
// which cipher and mode encrypt the data, but its password check text is
// kKeyedPasswordCheck, which no password matches, so a program that does not
// know the record refuses every password rather than decrypting with a
// wrong key. A file without the record (older files, and those written with
// the legacy form on request) keys its cipher from the SHA-0 digest of the
// password, which its check text gives away. A CRC-32 guards the record.
// FORMAT.md describes the bytes.
#pragma once

#include <cstdint>

#include "dataproc/password_key.h"

namespace talcdb {

using TKeyRecord = dataproc::TPasswordKey;

enum class TKeyRecordParse {
  kAbsent,   // no signature
  kValid,    // record filled
  kDamaged,  // signature, but a wrong check sum, algorithm or cost
  kNewer,    // signature, but a version this reader does not know
};

// Reads the layout::kKeyRecordSize bytes at layout::kKeyRecordOffset.
TKeyRecordParse ParseKeyRecord(const std::uint8_t* bytes, TKeyRecord& record);
// Writes the whole record (layout::kKeyRecordSize bytes).
void WriteKeyRecord(std::uint8_t* bytes, const TKeyRecord& record);

}  // namespace talcdb
