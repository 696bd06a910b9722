// Making new database files: the fixed part and one empty table header per
// table. The engine itself never creates files; tools and tests do, through
// this.
//
// A new file holds the header ("TalcDB", version "2.0"), the extension
// record when the design has one (a legacy file without it), zero bytes in
// every other place the engine does not read, the given options block, the directory
// and the table headers appended in order, each with record total, counter,
// first record-tab block and index-tab blocks 0 and index heads 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "talcdb/format/extension_record.h"
#include "talcdb/format/key_record.h"
#include "talcdb/format/options_block.h"
#include "talcdb/format/table_header.h"

namespace talcdb {

struct TTableDesign {
  std::string name;
  std::vector<TFieldEntry> fields;
  std::vector<TIndexEntry> indexes;  // firstBlock and head are ignored
};

struct TDatabaseDesign {
  TOptionsBlock options;
  // How the texts are held and ordered; none makes a legacy file.
  std::optional<TExtensionRecord> extension;
  // How an encrypted file's key comes from its password; none keys it the
  // legacy way, from the SHA-0 digest the check text holds.
  std::optional<TKeyRecord> key;
  std::vector<TTableDesign> tables;
};

// Sets the password of a design whose options say it is encrypted: a key
// record with a fresh salt and the refusing check text (key_record.h), or
// with legacy set the old form, the SHA-0 digest text of the password and
// no key record, which protects nothing and is only for programs that know
// no other. An empty password raises kMsgEmptyPassword.
void SetDesignPassword(TDatabaseDesign& design, std::string_view password, bool legacy = false,
                       const dataproc::TKdfCost& cost = dataproc::kDefaultKdfCost);

// The bytes of the new file. Raises EDatabaseError with a message that names
// the table, field or index when the design breaks a limit of the format: more
// than 256 tables, 96 fields, 8 indexes or 8 key fields, an empty or too long
// name (over 32 characters), two tables of one name (regardless of case), a
// field type that cannot be stored, a text size below 1, a record over 2 GB,
// or a key field that does not exist.
std::vector<std::uint8_t> BuildDatabaseImage(const TDatabaseDesign& design);

// Writes the image to a new file (through a temporary file and a rename, so
// no half-written database is ever left under the name). Raises
// EDatabaseError when the file exists or cannot be written.
void CreateDatabaseFile(const std::string& path, const TDatabaseDesign& design);

// Writes the bytes of a whole database to a new file the same way; with
// flush set they are on the disk before the file gets its name.
void WriteNewDatabaseFile(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                          bool flush);
// The same for bytes held in parts, written in order.
void WriteNewDatabaseFile(const std::string& path,
                          const std::vector<std::span<const std::uint8_t>>& parts, bool flush);

}  // namespace talcdb
