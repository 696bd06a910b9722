/*
 * Turns a database design into the bytes of a new file and puts such bytes on disk under a name
 * not yet taken. BuildDatabaseImage checks the whole design first, then fills one zeroed buffer
 * with the fixed part and a header per table. CreateDatabaseFile hands that buffer to the
 * WriteNewDatabaseFile overloads, which end in the one taking parts. That one writes a temporary
 * file and renames it, so failures surface as a raised error with the target name untouched.
 */
#include "talcdb/format/database_builder.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "dataproc/data_pipeline.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_header.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"
#include "talcdb/format/os_file.h"
#include "talcdb/format/table_directory.h"

namespace talcdb {

using namespace layout;

namespace {

// GetText stops at the first zero byte, so a name with one inside would read back shorter; it is
// refused here together with names over the length limit.
void CheckName(const std::string& what, const std::string& name) {
  if (name.empty()) RaiseDatabaseError(what + " has no name");
  if (name.size() > kNameSize - 1 || name.find('\0') != std::string::npos) {
    RaiseDatabaseError(what + " '" + name + "': a name has at most 32 characters");
  }
}

void CheckTable(const TTableDesign& table) {
  const std::string where = "Table '" + table.name + "'";
  if (table.fields.size() > kMaxFields) RaiseDatabaseError(where + " has more than 96 fields");
  if (table.indexes.size() > kMaxIndexes) RaiseDatabaseError(where + " has more than 8 indexes");
  std::int64_t recordSize = 0;
  for (const TFieldEntry& field : table.fields) {
    CheckName(where + ": field", field.name);
    const std::string what = where + ": field '" + field.name + "'";
    if (!IsStorableType(field.type)) RaiseDatabaseError(what + " has a type that cannot be stored");
    if (IsTextType(field.type) && field.size < 1)
      RaiseDatabaseError(what + " needs a size of 1 or more");
    // The sum is 64-bit because 96 fields of almost 2 GB each come to about 200 GB, far past 32
    // bits.
    recordSize += StoredWidth(field.type, field.size);
  }
  if (recordSize > INT32_MAX) RaiseDatabaseError(where + " has records larger than 2 GB");
  for (const TIndexEntry& index : table.indexes) {
    CheckName(where + ": index", index.name);
    const std::string what = where + ": index '" + index.name + "'";
    if (index.keyFields.size() > kMaxKeyFields)
      RaiseDatabaseError(what + " has more than 8 key fields");
    for (const std::int32_t key : index.keyFields) {
      // Key fields are zero-based positions in table.fields: with 3 fields, 0 to 2 pass and 3 is
      // refused.
      if (key < 0 || static_cast<std::size_t>(key) >= table.fields.size()) {
        RaiseDatabaseError(what + " names a field that the table does not have");
      }
    }
  }
}

}  // namespace

void SetDesignPassword(TDatabaseDesign& design, std::string_view password, bool legacy,
                       const dataproc::TKdfCost& cost) {
  if (password.empty()) RaiseDatabaseError(kMsgEmptyPassword);
  if (legacy) {
    // A design keyed earlier must lose its key record here, or the file would carry both the
    // record and the legacy check text.
    design.key.reset();
    design.options.SetPasswordCheck(dataproc::PasswordCheckText(password));
    return;
  }
  design.key = dataproc::NewPasswordKey(password, cost);
  design.options.SetPasswordCheck(kKeyedPasswordCheck);
}

std::vector<std::uint8_t> BuildDatabaseImage(const TDatabaseDesign& design) {
  if (design.tables.size() > kMaxTables) RaiseDatabaseError("A database has at most 256 tables");
  for (std::size_t i = 0; i < design.tables.size(); ++i) {
    CheckName("Table", design.tables[i].name);
    CheckTable(design.tables[i]);
    // Comparing with earlier tables only covers each pair once. CheckName has already refused zero
    // bytes in both names, so strcasecmp sees them whole.
    for (std::size_t j = 0; j < i; ++j) {
      if (strcasecmp(design.tables[i].name.c_str(), design.tables[j].name.c_str()) == 0) {
        RaiseDatabaseError("Table '" + design.tables[i].name + "' is defined twice");
      }
    }
  }
  // Whatever is not written below stays zero, including the places of an absent extension or key
  // record.
  std::vector<std::uint8_t> image(kFixedPartSize + design.tables.size() * kTableHeaderSize, 0);
  WriteFileHeader(image.data(), kNewestVersion);
  if (design.extension) {
    if (!ValidCollationName(design.extension->collation))
      RaiseDatabaseError("Collation '" + design.extension->collation + "' is not a valid name");
    WriteExtensionRecord(image.data() + kExtensionOffset, *design.extension);
  }
  if (design.key) WriteKeyRecord(image.data() + kKeyRecordOffset, *design.key);
  std::memcpy(image.data() + kOptionsOffset, design.options.Data(), kOptionsSize);
  TTableDirectory directory;
  directory.SetTableCount(static_cast<std::int32_t>(design.tables.size()));
  for (std::size_t t = 0; t < design.tables.size(); ++t) {
    const TTableDesign& table = design.tables[t];
    const auto offset = static_cast<std::int32_t>(kFixedPartSize + t * kTableHeaderSize);
    directory.SetHeaderOffset(static_cast<int>(t), offset);
    TTableHeader header;
    header.SetName(table.name);
    header.SetFieldCount(static_cast<std::int32_t>(table.fields.size()));
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
      header.SetField(static_cast<int>(f), table.fields[f]);
    }
    header.SetIndexCount(static_cast<std::int32_t>(table.indexes.size()));
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
      // Works on a copy, since the design is const and its block and head values must not reach
      // the file: a new table has no index blocks to point at.
      TIndexEntry index = table.indexes[i];
      index.firstBlock = 0;
      index.head = 0;
      header.SetIndex(static_cast<int>(i), index);
    }
    std::memcpy(image.data() + offset, header.Data(), kTableHeaderSize);
  }
  // Copied last because the loop above fills in the header offsets.
  std::memcpy(image.data() + kDirectoryOffset, directory.Data(), kDirectorySize);
  return image;
}

void CreateDatabaseFile(const std::string& path, const TDatabaseDesign& design) {
  const std::vector<std::uint8_t> image = BuildDatabaseImage(design);
  WriteNewDatabaseFile(path, image.data(), image.size(), false);
}

void WriteNewDatabaseFile(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                          bool flush) {
  WriteNewDatabaseFile(path, {std::span<const std::uint8_t>(bytes, size)}, flush);
}

void WriteNewDatabaseFile(const std::string& path,
                          const std::vector<std::span<const std::uint8_t>>& parts, bool flush) {
  // An early refusal that saves the writing; a file that appears later is caught by
  // RenameNoReplace.
  if (os::FileExists(path)) RaiseDatabaseError("File '" + path + "' already exists");
  // An encrypted database is its owner's alone; its flag lies in the
  // options block of the first part.
  std::size_t at = kOptionsOffset + kOptEncrypted;
  bool encrypted = false;
  // Finds the flag across part borders: at position 150 with parts of 100 and 200 bytes, the first
  // is skipped and byte 50 of the second is read. Bytes that end before the flag count as
  // unencrypted.
  for (const auto& part : parts) {
    if (at < part.size()) {
      encrypted = part[at] != 0;
      break;
    }
    at -= part.size();
  }
  // A new name beside the target, never an existing file or link.
  std::string temporary = path + ".tmp.XXXXXX";
  const os::TOpenResult file = os::CreateUniqueFile(temporary, encrypted);
  if (!file.ok) RaiseDatabaseError(fmt::format(kMsgOsCannotOpen, path + ".tmp", file.error));
  bool written = true;
  std::string error;
  std::int64_t offset = 0;
  // Cleared so that a short write that sets no errno is reported without a stale reason.
  errno = 0;
  for (const auto& part : parts) {
    const auto size = static_cast<std::int64_t>(part.size());
    // After one failure the remaining parts are not written.
    written = written && os::WriteAt(file.handle, part.data(), size, offset) == size;
    offset += size;
  }
  // The bytes reach the disk before the name does.
  if (written && flush) written = os::Flush(file.handle);
  // Taken before CloseFile, which may change errno.
  if (!written && errno != 0) error = std::strerror(errno);
  os::CloseFile(file.handle);
  // An incomplete file is never renamed, and either failure removes the temporary one.
  if (!written || !os::RenameNoReplace(temporary, path, error)) {
    os::RemoveFile(temporary);
    if (written && os::FileExists(path)) RaiseDatabaseError("File '" + path + "' already exists");
    RaiseDatabaseError("Cannot write file '" + path + "'" + (error.empty() ? "" : ": " + error));
  }
}

}  // namespace talcdb
