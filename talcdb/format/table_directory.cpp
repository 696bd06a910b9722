/*
 * Reads and writes the table count and header offsets in place in the byte image. Setters store
 * what they are given; Problem judges the result against a file size and returns the first fault
 * it meets.
 */
#include "talcdb/format/table_directory.h"

#include <cassert>

#include "talcdb/format/bytes.h"

namespace talcdb {

using namespace layout;

std::int32_t TTableDirectory::TableCount() const { return GetInt32(&bytes_[kDirTableCount]); }

std::int32_t TTableDirectory::HeaderOffset(int i) const {
  assert(i >= 0 && i < kMaxTables);
  return GetInt32(&bytes_[kDirHeaderOffsets + 4 * i]);
}

void TTableDirectory::SetTableCount(std::int32_t count) {
  PutInt32(&bytes_[kDirTableCount], count);
}

void TTableDirectory::SetHeaderOffset(int i, std::int32_t offset) {
  assert(i >= 0 && i < kMaxTables);
  PutInt32(&bytes_[kDirHeaderOffsets + 4 * i], offset);
}

std::string TTableDirectory::Problem(std::int64_t fileSize) const {
  const std::int32_t count = TableCount();
  // Must come before the loop, whose calls of HeaderOffset need i below kMaxTables.
  if (count < 0 || count > kMaxTables) {
    return "table count " + std::to_string(count) + " is outside 0 to 256";
  }
  for (int i = 0; i < count; ++i) {
    // Widened to 64 bits so that adding the header size to an offset near the 32-bit limit cannot
    // overflow.
    const std::int64_t offset = HeaderOffset(i);
    if (offset < kFixedPartSize || offset + kTableHeaderSize > fileSize) {
      return "header of table " + std::to_string(i) + " at offset " + std::to_string(offset) +
             " lies outside the file";
    }
  }
  return {};
}

}  // namespace talcdb
