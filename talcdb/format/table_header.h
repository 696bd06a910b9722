// TTableHeader: the 4821-byte image of a table header: name, record tab,
// record total, auto-increment counter, field entries and index entries.
//
// Accessors read and write the image in place, so the bytes the engine does
// not read are carried through unchanged. Index arguments must lie below the
// fixed limits (96 fields, 8 indexes); whether the counts stored in a header
// are sane is Problem's business, which a reader calls before trusting them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "talcdb/format/layout.h"

namespace talcdb {

struct TFieldEntry {
  std::string name;
  std::uint8_t type = 0;
  std::int32_t size = 0;  // declared size of a text field
  bool exempt = false;    // stored as is: never compressed or encrypted
};

struct TIndexEntry {
  std::string name;
  std::uint8_t options = 0;             // TTDIndexOptions bits
  std::vector<std::int32_t> keyFields;  // most significant first, at most 8
  std::int32_t firstBlock = 0;          // first index-tab block; 0 when none
  std::int32_t head = 0;                // first slot in index order; -1 empty
};

class TTableHeader {
 public:
  TTableHeader() { bytes_.fill(0); }

  std::string Name() const;
  void SetName(const std::string& name);
  std::int32_t FirstRecordTabBlock() const;
  void SetFirstRecordTabBlock(std::int32_t offset);
  std::int32_t RecordTotal() const;
  void SetRecordTotal(std::int32_t total);
  std::int32_t AutoIncCounter() const;
  void SetAutoIncCounter(std::int32_t counter);

  std::int32_t FieldCount() const;
  void SetFieldCount(std::int32_t count);
  TFieldEntry Field(int i) const;
  void SetField(int i, const TFieldEntry& field);

  std::int32_t IndexCount() const;
  void SetIndexCount(std::int32_t count);
  // The key list ends at the first -1, after at most 8 numbers.
  TIndexEntry Index(int i) const;
  void SetIndex(int i, const TIndexEntry& index);
  std::int32_t IndexFirstBlock(int i) const;
  void SetIndexFirstBlock(int i, std::int32_t offset);
  std::int32_t IndexHead(int i) const;
  void SetIndexHead(int i, std::int32_t slot);

  // Empty when the header keeps the limits and everything it points to fits
  // in a file of the given size; otherwise what is wrong, for reports.
  // Field types are not judged here: an unstorable type is refused when the
  // record layout is computed.
  std::string Problem(std::int64_t fileSize) const;

  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  const std::uint8_t* FieldAt(int i) const;
  std::uint8_t* FieldAt(int i);
  const std::uint8_t* IndexAt(int i) const;
  std::uint8_t* IndexAt(int i);

  std::array<std::uint8_t, layout::kTableHeaderSize> bytes_;
};

// Number of tab blocks that hold the given number of slots.
inline std::int64_t TabBlockCount(std::int64_t slots) {
  return (slots + layout::kItemsPerBlock - 1) / layout::kItemsPerBlock;
}

}  // namespace talcdb
