/*
 * Collects the live slots of an index chain into one list. FollowIndexChain does the walking and
 * hands over runs of slots; the callback here drops the deleted ones.
 */
#include "talcdb/format/tab_items.h"

namespace talcdb {

std::optional<std::vector<std::int32_t>> WalkIndexChain(std::int32_t head,
                                                        const TIndexTabItems& items,
                                                        const TRecordTabItems& records) {
  // The smaller of the two sizes, so that a slot below total can be looked up in both.
  const auto total = static_cast<std::int64_t>(std::min(items.size(), records.size()));
  std::vector<std::int32_t> order;
  // No slot is listed twice, so the list never outgrows this.
  order.reserve(static_cast<std::size_t>(total));
  const bool whole = FollowIndexChain(
      head, total, records, [&](std::int32_t slot) { return items[slot].next; },
      [&](std::int32_t first, std::int32_t end) {
        for (std::int32_t slot = first; slot < end; ++slot)
          if (records[static_cast<std::size_t>(slot)].Live()) order.push_back(slot);
      });
  if (!whole) return std::nullopt;
  return order;
}

}  // namespace talcdb
