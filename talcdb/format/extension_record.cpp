/*
 * Reads and writes the record that says how a file's texts are encoded and ordered, and maps
 * encoding names to values and back. WriteExtensionRecord and ParseExtensionRecord mirror each
 * other byte for byte and share CheckSum, so a change to one needs the same change in the other.
 */
#include "talcdb/format/extension_record.h"

#include <cctype>
#include <cstring>

#include "dataproc/hash_checksum.h"
#include "talcdb/format/bytes.h"
#include "text/ascii_case.h"

namespace talcdb {

using namespace layout;

namespace {

// Covers the bytes from the signature up to the check sum field, which is itself left out.
std::uint32_t CheckSum(const std::uint8_t* bytes) {
  return dataproc::BufferCRC32(bytes, kExtCheckSum);
}

// Lower case without '-' and '_': "UTF-8" and "utf8" read alike.
std::string Folded(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    out += text::AsciiLower(c);
  }
  return out;
}

}  // namespace

const char* TextEncodingName(TTextEncoding encoding) {
  return encoding == TTextEncoding::kUtf8 ? "UTF-8" : "Windows-1252";
}

std::optional<TTextEncoding> TextEncodingOf(const std::string& name) {
  const std::string folded = Folded(name);
  // Compared in folded form, so a name added here must be lower case without '-' or '_'. "CP_1252"
  // arrives as "cp1252".
  if (folded == "utf8") return TTextEncoding::kUtf8;
  if (folded == "windows1252" || folded == "cp1252") return TTextEncoding::kWindows1252;
  return std::nullopt;
}

TExtensionRecord LegacyTextForm() {
  // The collation "root" and the complete order come from the defaults of the struct.
  TExtensionRecord record;
  record.encoding = TTextEncoding::kWindows1252;
  return record;
}

bool ValidCollationName(const std::string& name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kExtCollationSize - 1)) return false;
  for (const char c : name) {
    // The cast is needed because isalnum is undefined for negative char values.
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' ||
                    c == '@' || c == '=' || c == ';';
    if (!ok) return false;
  }
  return true;
}

// Fills record only after every test has passed, so on any other result the caller's record is
// unchanged.
TExtensionParse ParseExtensionRecord(const std::uint8_t* bytes, TExtensionRecord& record) {
  if (std::memcmp(bytes, kExtSignature, kExtSignatureSize) != 0) return TExtensionParse::kAbsent;
  // Low byte first: the bytes 1 and 0 give version 1.
  const int version = bytes[kExtVersion] | bytes[kExtVersion + 1] << 8;
  // Comes before the check sum, so that a later version with a different layout is reported as
  // newer, not as damaged.
  if (version > kExtCurrentVersion) return TExtensionParse::kNewer;
  if (version < 1 || GetUInt32(bytes + kExtCheckSum) != CheckSum(bytes))
    return TExtensionParse::kDamaged;
  const std::uint8_t encoding = bytes[kExtEncoding];
  const std::uint8_t order = bytes[kExtOrder];
  const std::string collation = GetText(bytes + kExtCollation, kExtCollationSize);
  // A matching check sum does not prove the values are known ones, so they are tested before the
  // casts to the enums.
  if (encoding > 1 || order > 1 || !ValidCollationName(collation)) return TExtensionParse::kDamaged;
  record.encoding = static_cast<TTextEncoding>(encoding);
  record.order = static_cast<TExtensionRecord::TOrder>(order);
  std::memcpy(record.collatorVersion.data(), bytes + kExtCollatorVersion, 4);
  record.collation = collation;
  return TExtensionParse::kValid;
}

void WriteExtensionRecord(std::uint8_t* bytes, const TExtensionRecord& record) {
  std::memset(bytes, 0, kExtensionSize);
  std::memcpy(bytes, kExtSignature, kExtSignatureSize);
  bytes[kExtVersion] = static_cast<std::uint8_t>(kExtCurrentVersion & 0xFF);
  bytes[kExtVersion + 1] = static_cast<std::uint8_t>(kExtCurrentVersion >> 8);
  bytes[kExtEncoding] = static_cast<std::uint8_t>(record.encoding);
  bytes[kExtOrder] = static_cast<std::uint8_t>(record.order);
  std::memcpy(bytes + kExtCollatorVersion, record.collatorVersion.data(), 4);
  PutText(bytes + kExtCollation, kExtCollationSize, record.collation);
  // Must stay last, since the check sum covers everything written above.
  PutInt32(bytes + kExtCheckSum, static_cast<std::int32_t>(CheckSum(bytes)));
}

}  // namespace talcdb
