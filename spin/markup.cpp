/*
 * Finds the innermost groups in a single left-to-right scan and splits a group into its options.
 */
#include "spin/markup.h"

#include "spin/string_manager.h"

namespace spin {

std::vector<std::string> CollectGroups(std::string_view text, const TMarkerSet& markers) {
  std::vector<std::string> groups;
  // Positions count from 1, so that 0 can mean none seen.
  TextPos lastOpen = 0;
  TextPos lastClose = 0;
  int opens = 0;
  for (TextPos p = 1; p <= static_cast<TextPos>(text.size()); ++p) {
    const char c = text[static_cast<std::size_t>(p - 1)];
    if (c == markers.Open) {
      ++opens;
      lastOpen = p;
    }
    if (c == markers.Close) lastClose = p;
    // A Close before the Open does not pair: in "a>b<c" lastClose is 2 and lastOpen 4.
    if (lastOpen > 0 && lastOpen < lastClose) {
      std::string group = opens > 1 ? std::string(1, kNestedMark) : std::string();
      group += text.substr(static_cast<std::size_t>(lastOpen - 1),
                           static_cast<std::size_t>(lastClose - lastOpen + 1));
      groups.push_back(std::move(group));
      // After "<b~c>" in "<a~<b~c>>", the outer Close finds lastOpen 0 and adds nothing.
      lastOpen = lastClose = 0;
      opens = 0;
    }
  }
  return groups;
}

std::vector<std::string> CollectGroups(std::string_view text) {
  return CollectGroups(text, CurrentMarkers());
}

std::vector<std::string> GroupOptions(std::string_view group, const TMarkerSet& markers) {
  return StringManager().SplitByChars(group, MarkerChars(markers));
}

}  // namespace spin
