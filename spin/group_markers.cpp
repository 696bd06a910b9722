#include "spin/group_markers.h"

#include <stdexcept>

#include "spin/group_forest.h"
#include "spin/messages.h"

namespace spin {

std::vector<std::int32_t> GroupMarkerOffsets(std::string_view text, const TMarkerSet& markers) {
  if (text.size() >= 0x7FFFFFFFu) throw std::length_error(kMsgMarkerTextTooLong);
  std::vector<std::int32_t> found;
  if (markers.Open == 0) return found;  // the unset marker set forms no group
  // The rewriter's own pairing; `depth` counts, for every byte, the groups
  // that enclose it (a Close counts as inside its group).
  GroupForest forest;
  forest.Pair(text, markers);
  std::vector<std::int32_t> delta(text.size() + 1, 0);
  std::vector<bool> isMarker(text.size(), false);
  for (const GroupForest::Open& group : forest.Opens()) {
    if (group.close < 0) continue;
    ++delta[static_cast<std::size_t>(group.open)];
    --delta[static_cast<std::size_t>(group.close) + 1];
    isMarker[static_cast<std::size_t>(group.open)] = true;
    isMarker[static_cast<std::size_t>(group.close)] = true;
  }
  std::int32_t depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    depth += delta[i];
    if (isMarker[i] || (depth > 0 && text[i] == markers.Separator)) {
      found.push_back(static_cast<std::int32_t>(i));
    }
  }
  return found;
}

}  // namespace spin
