/*
 * Converts the key record between its stored bytes and TKeyRecord. Both directions take their
 * offsets from the layout constants, and the check sum covers the bytes in front of its own field.
 */
#include "talcdb/format/key_record.h"

#include <cstring>

#include "dataproc/hash_checksum.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"

namespace talcdb {

using namespace layout;

static_assert(kKeySaltSize == dataproc::kKdfSaltSize && kKeyCheckSize == dataproc::kKeyCheckSize);

TKeyRecordParse ParseKeyRecord(const std::uint8_t* bytes, TKeyRecord& record) {
  if (std::memcmp(bytes, kKeySignature, kKeySignatureSize) != 0) return TKeyRecordParse::kAbsent;
  // Low byte first: bytes 2 and 1 give 2 + 256 = 258.
  const int version = bytes[kKeyVersion] | bytes[kKeyVersion + 1] << 8;
  // Tested before the check sum, so a newer record is reported as newer even if its sum doesn't
  // match this layout.
  if (version > kKeyCurrentVersion) return TKeyRecordParse::kNewer;
  if (version < 1 || GetUInt32(bytes + kKeyCheckSum) != dataproc::BufferCRC32(bytes, kKeyCheckSum))
    return TKeyRecordParse::kDamaged;
  TKeyRecord read;
  read.cost.passes = GetUInt32(bytes + kKeyPasses);
  read.cost.memoryKiB = GetUInt32(bytes + kKeyMemory);
  // A matching sum doesn't prove the cost acceptable, so its limits are checked before any key
  // derivation can use it.
  if (bytes[kKeyAlgorithm] != kKeyArgon2id13 || !dataproc::ValidKdfCost(read.cost))
    return TKeyRecordParse::kDamaged;
  std::memcpy(read.salt.data(), bytes + kKeySalt, kKeySaltSize);
  std::memcpy(read.check.data(), bytes + kKeyCheck, kKeyCheckSize);
  // Assigned only after every check, leaving the caller's record untouched on failure.
  record = read;
  return TKeyRecordParse::kValid;
}

void WriteKeyRecord(std::uint8_t* bytes, const TKeyRecord& record) {
  std::memset(bytes, 0, kKeyRecordSize);
  std::memcpy(bytes, kKeySignature, kKeySignatureSize);
  bytes[kKeyVersion] = static_cast<std::uint8_t>(kKeyCurrentVersion & 0xFF);
  bytes[kKeyVersion + 1] = static_cast<std::uint8_t>(kKeyCurrentVersion >> 8);
  bytes[kKeyAlgorithm] = kKeyArgon2id13;
  PutInt32(bytes + kKeyPasses, static_cast<std::int32_t>(record.cost.passes));
  PutInt32(bytes + kKeyMemory, static_cast<std::int32_t>(record.cost.memoryKiB));
  std::memcpy(bytes + kKeySalt, record.salt.data(), kKeySaltSize);
  std::memcpy(bytes + kKeyCheck, record.check.data(), kKeyCheckSize);
  // Must come last, as the sum covers the fields written above.
  PutInt32(bytes + kKeyCheckSum,
           static_cast<std::int32_t>(dataproc::BufferCRC32(bytes, kKeyCheckSum)));
}

}  // namespace talcdb
