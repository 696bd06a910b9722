// RekeyDatabaseFile: an encrypted database moved to a new key, whole.
//
// Every encrypted byte of the file (each non-exempt field of every record,
// live or deleted, and each blob's stored bytes) is decrypted with the old
// key and encrypted with the new one; the layout stays byte for byte, so no
// offset, slot or chain changes. Bytes that no structure points at any more
// (the abandoned areas of blobs that were rewritten) still hold data under
// the old key: they become zeros. The new key is Argon2id's (key_record.h),
// or the legacy SHA-0 keying when asked for.
//
// The file is opened exclusively, so no other program has it open while it
// changes. The new bytes go to a new file beside it, reach the disk, and
// then take its name in one rename: a stop at any point leaves the old file
// whole under its name (and at most a temporary file beside it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dataproc/password_key.h"

namespace talcdb {

struct TRekeyReport {
  std::int64_t records = 0;     // records re-encrypted, deleted ones included
  std::int64_t blobs = 0;       // blob areas re-encrypted
  std::int64_t wipedBytes = 0;  // bytes of abandoned areas set to zero
};

// Raises EDatabaseError: "Database file '<path>' is not encrypted", the
// wrong-password message when oldPassword does not open it, the empty
// password message for an empty newPassword, and any error of reading or
// writing the file (the file then stays as it was).
TRekeyReport RekeyDatabaseFile(const std::string& path, std::string_view oldPassword,
                               std::string_view newPassword, bool legacy = false,
                               const dataproc::TKdfCost& cost = dataproc::kDefaultKdfCost);

}  // namespace talcdb
