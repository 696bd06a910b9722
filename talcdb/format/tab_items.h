// Record-tab and index-tab items as loaded from their block chains, the
// arithmetic that finds the item of a slot, and the bounded walk of an
// index chain.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "talcdb/format/layout.h"

namespace talcdb {

struct TRecordTabItem {
  std::int32_t dataOffset = 0;
  std::uint8_t deleted = 0;  // 1 when deleted; a record is live only at 0
  bool Live() const { return deleted == 0; }
};

struct TIndexTabItem {
  std::int32_t slot = 0;  // the item's own slot number
  std::int32_t next = layout::kEndOfChain;
};

using TRecordTabItems = std::vector<TRecordTabItem>;
using TIndexTabItems = std::vector<TIndexTabItem>;
using TIntegerAry = std::vector<std::int32_t>;

// File offset of the item of a slot, from the block offsets of its tab.
inline std::int64_t RecordTabItemOffset(const TIntegerAry& blocks, std::int32_t slot) {
  return std::int64_t{blocks.at(slot / layout::kItemsPerBlock)} + layout::kTabItems +
         std::int64_t{slot % layout::kItemsPerBlock} * layout::kRecordTabItemSize;
}
inline std::int64_t IndexTabItemOffset(const TIntegerAry& blocks, std::int32_t slot) {
  return std::int64_t{blocks.at(slot / layout::kItemsPerBlock)} + layout::kTabItems +
         std::int64_t{slot % layout::kItemsPerBlock} * layout::kIndexTabItemSize;
}

// The live slots of an index in chain order, starting at head and following
// the next links. The walk takes at most as many steps as there are slots,
// and stops where a damaged chain loops back, so no slot is listed twice;
// a link to a slot that does not exist means a damaged file and gives
// nullopt.
std::optional<std::vector<std::int32_t>> WalkIndexChain(std::int32_t head,
                                                        const TIndexTabItems& items,
                                                        const TRecordTabItems& records);

}  // namespace talcdb
