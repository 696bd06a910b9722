#include "talcdb/format/tab_items.h"

namespace talcdb {

std::optional<std::vector<std::int32_t>> WalkIndexChain(std::int32_t head,
                                                        const TIndexTabItems& items,
                                                        const TRecordTabItems& records) {
  const auto total = static_cast<std::int64_t>(std::min(items.size(), records.size()));
  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(total));
  std::vector<bool> seen(static_cast<std::size_t>(total));
  std::int32_t slot = head;
  for (std::int64_t steps = 0; slot != layout::kEndOfChain && steps < total; ++steps) {
    if (slot < 0 || slot >= total) return std::nullopt;
    // Back at a slot already walked: the rest would only repeat it.
    if (seen[slot]) break;
    seen[slot] = true;
    if (records[slot].Live()) order.push_back(slot);
    slot = items[slot].next;
  }
  return order;
}

}  // namespace talcdb
