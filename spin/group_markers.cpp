#include "spin/group_markers.h"

#include <stdexcept>

namespace spin {

std::vector<std::int32_t> GroupMarkerOffsets(std::string_view text, const TMarkerSet& markers) {
  if (text.size() >= 0x7FFFFFFFu) throw std::length_error("GroupMarkerOffsets: text too long");
  std::vector<std::int32_t> found;
  if (markers.Open == 0) return found;  // the unset marker set forms no group
  // Pair by the stack matching; `depth` counts, for every byte, the groups
  // that enclose it (a Close counts as inside its group).
  std::vector<std::int32_t> open;
  std::vector<std::int32_t> paired;  // Open and Close offsets, in pairs
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == markers.Open) {
      open.push_back(static_cast<std::int32_t>(i));
    } else if (c == markers.Close && !open.empty()) {
      paired.push_back(open.back());
      paired.push_back(static_cast<std::int32_t>(i));
      open.pop_back();
    }
  }
  std::vector<std::int32_t> delta(text.size() + 1, 0);
  for (std::size_t k = 0; k < paired.size(); k += 2) {
    ++delta[static_cast<std::size_t>(paired[k])];
    --delta[static_cast<std::size_t>(paired[k + 1]) + 1];
  }
  // Offsets of paired Opens and Closes are marked in `isMarker`.
  std::vector<bool> isMarker(text.size(), false);
  for (std::int32_t at : paired) isMarker[static_cast<std::size_t>(at)] = true;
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
