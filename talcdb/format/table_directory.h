// TTableDirectory: the 1032-byte image of the table directory at offset
// 2789: the number of tables and the file offset of each table header, in
// the order in which table names are listed. A plain value type that keeps
// the word the engine does not read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "talcdb/format/layout.h"

namespace talcdb {

class TTableDirectory {
 public:
  TTableDirectory() { bytes_.fill(0); }

  std::int32_t TableCount() const;
  // Offset of the header of table i; i must be below kMaxTables.
  std::int32_t HeaderOffset(int i) const;

  void SetTableCount(std::int32_t count);
  void SetHeaderOffset(int i, std::int32_t offset);

  // Empty when the directory describes tables that fit in a file of the
  // given size; otherwise what is wrong, for reports.
  std::string Problem(std::int64_t fileSize) const;

  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, layout::kDirectorySize> bytes_;
};

}  // namespace talcdb
