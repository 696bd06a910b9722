// Record-tab and index-tab items as loaded from their block chains, the
// arithmetic that finds the item of a slot, and the bounded walk of an
// index chain.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "talcdb/format/large_allocator.h"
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

using TRecordTabItems = std::vector<TRecordTabItem, TLargeAllocator<TRecordTabItem>>;
using TIndexTabItems = std::vector<TIndexTabItem, TLargeAllocator<TIndexTabItem>>;
using TIntegerAry = std::vector<std::int32_t>;
// The next links of one index's tab, by slot.
using TIndexLinks = std::vector<std::int32_t, TLargeAllocator<std::int32_t>>;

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

// The same walk over the first `total` slots with the next link of a slot
// given by next(slot): takeRun(first, end) for each run of consecutive
// slots first .. end - 1 that the chain goes through in that order, live
// or deleted (the caller skips the deleted ones); false for a link to a
// slot that does not exist.
template <typename TNext, typename TTakeRun>
bool FollowIndexChain(std::int32_t head, std::int64_t total, const TRecordTabItems& records,
                      TNext next, TTakeRun takeRun) {
  total = std::min<std::int64_t>(total, static_cast<std::int64_t>(records.size()));
  // The slots walked so far, a bit each, so that a run's slots are checked
  // and marked a word at a time.
  std::vector<std::uint64_t> seen(static_cast<std::size_t>((total + 63) / 64));
  std::int64_t steps = 0;
  std::int32_t slot = head;
  while (slot != layout::kEndOfChain && steps < total) {
    if (slot < 0 || slot >= total) return false;
    // Records are mostly appended in key order, so a chain runs through
    // consecutive slots for long stretches. The run is found first, four
    // links at a time read at addresses known before the previous links
    // arrive, so the reads overlap instead of waiting on one another (the
    // links are only compared, never followed, until the run ends).
    std::int32_t last = slot;
    while (last + 4 < total) {
      std::uint32_t differ = 0;
      for (std::int32_t k = 0; k < 4; ++k)
        differ |= static_cast<std::uint32_t>(next(last + k) ^ (last + k + 1));
      if (differ != 0) break;
      last += 4;
    }
    while (last + 1 < total && next(last) == last + 1) ++last;
    const std::int32_t link = next(last);
    // The run ends early at a slot already walked (a damaged chain that
    // loops back: the rest would only repeat it) or after `total` steps.
    std::int64_t end = std::min<std::int64_t>(std::int64_t{last} + 1, slot + (total - steps));
    bool looped = false;
    for (std::int64_t s = slot; s < end;) {
      const std::size_t word = static_cast<std::size_t>(s / 64);
      const int bit = static_cast<int>(s % 64);
      const int bits = static_cast<int>(std::min<std::int64_t>(64 - bit, end - s));
      const std::uint64_t mask = (bits == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << bits) - 1))
                                 << bit;
      const std::uint64_t already = seen[word] & mask;
      if (already != 0) {
        end = static_cast<std::int64_t>(word) * 64 + std::countr_zero(already);
        looped = true;
        break;
      }
      seen[word] |= mask;
      s += bits;
    }
    if (end > slot) takeRun(slot, static_cast<std::int32_t>(end));
    steps += end - slot;
    if (looped) return true;
    slot = link;
  }
  return true;
}

}  // namespace talcdb
