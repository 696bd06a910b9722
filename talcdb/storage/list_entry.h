// TListEntry: a record in an ordered list of table storage (its data offset
// in the file and its slot number), and the list itself.
#pragma once

#include <cstdint>
#include <vector>

#include "talcdb/format/large_allocator.h"

namespace talcdb {

struct TListEntry {
  std::int32_t offset = 0;
  std::int32_t slot = 0;
  bool operator==(const TListEntry&) const = default;
};
using TEntryList = std::vector<TListEntry, TLargeAllocator<TListEntry>>;

}  // namespace talcdb
