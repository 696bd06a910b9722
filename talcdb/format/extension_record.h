// TExtensionRecord: how a file's texts are held and ordered, kept in bytes
// that the file format leaves unread (behind the file header, at offset 12).
//
// The record starts with a signature of our own and a version, then names
// the text encoding of every text in the file (UTF-8 or Windows-1252), the
// collation that orders its indexes (an ICU locale name, "root" by
// default), the collator version the indexes were last ordered under, and
// whether that order is known to be complete. A CRC-32 over the record
// guards it against damage. A file without the signature there is a legacy
// file: Windows-1252 texts, ordered by some collation nobody recorded.
// Readers that do not know the record never read these bytes, so they still
// open files that carry it. FORMAT.md describes the bytes.
//
// A plain value type; Parse and Write work on the record's bytes only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "talcdb/format/layout.h"
#include "text/text_encoding.h"

namespace talcdb {

using text::TTextEncoding;

// "UTF-8" or "Windows-1252".
const char* TextEncodingName(TTextEncoding encoding);
// The encoding a name stands for, without regard to case and to '-' / '_'
// ("utf8", "UTF-8", "windows-1252", "cp1252"); nullopt for any other name.
std::optional<TTextEncoding> TextEncodingOf(const std::string& name);

struct TExtensionRecord {
  // What the indexes' order is, as the last writer of the order left it.
  enum class TOrder : std::uint8_t {
    kComplete = 0,  // every index chain is in the order of the collation
    kChanging = 1,  // a rewrite of the order began and may not have ended
  };

  TTextEncoding encoding = TTextEncoding::kUtf8;
  std::string collation = "root";
  // The ICU collator version the indexes were ordered under; zeros when
  // not known.
  std::array<std::uint8_t, 4> collatorVersion{};
  TOrder order = TOrder::kComplete;

  bool operator==(const TExtensionRecord&) const = default;
};

// The legacy form of a file without the record: Windows-1252, "root".
TExtensionRecord LegacyTextForm();

enum class TExtensionParse {
  kAbsent,   // no signature: a legacy file
  kValid,    // record filled
  kDamaged,  // signature, but a wrong check sum, encoding, order or name
  kNewer,    // signature, but a version this reader does not know
};

// Reads the record from the layout::kExtensionSize bytes at
// layout::kExtensionOffset.
TExtensionParse ParseExtensionRecord(const std::uint8_t* bytes, TExtensionRecord& record);

// Writes the whole record (layout::kExtensionSize bytes). The collation name
// must be a valid one (ValidCollationName).
void WriteExtensionRecord(std::uint8_t* bytes, const TExtensionRecord& record);

// Letters, digits, '_', '-', '@', '=' and ';', 1 to layout::kExtCollationSize - 1
// characters: the form of an ICU locale name. Says nothing of whether ICU
// knows it.
bool ValidCollationName(const std::string& name);

}  // namespace talcdb
