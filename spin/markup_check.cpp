/*
 * Lists the markers that pair with nothing, in text order. A GroupForest does the pairing, its two
 * lists of leftovers are merged by offset, and the lines and columns are filled in at the end for
 * all problems together. The message text is built only when asked for.
 */
#include "spin/markup_check.h"

#include <fmt/format.h>

#include "spin/messages.h"

namespace spin {

std::string MarkupProblem::Description() const {
  return kind == Kind::kUnclosed ? fmt::format(kMsgUnclosedMarker, marker)
                                 : fmt::format(kMsgStrayMarker, marker);
}

std::string MarkupProblem::Message() const {
  return fmt::format(kMsgAtPlace, place.line, place.column, Description());
}

std::vector<MarkupProblem> CheckMarkup(std::string_view text, const TMarkerSet& markers) {
  GroupForest forest;
  forest.Pair(text, markers);
  return CheckMarkup(text, forest, markers);
}

std::vector<MarkupProblem> CheckMarkup(std::string_view text, const GroupForest& forest,
                                       const TMarkerSet& markers) {
  // Merge the two lists, each in text order.
  const auto& unclosed = forest.UnclosedOpens();
  const auto& stray = forest.StrayCloses();
  std::vector<MarkupProblem> problems;
  problems.reserve(unclosed.size() + stray.size());
  std::size_t u = 0, s = 0;
  while (u < unclosed.size() || s < stray.size()) {
    MarkupProblem& problem = problems.emplace_back();
    // Testing s first keeps stray[s] from being read past its end. For "a>b<c" the stray offset 1
    // is below the unclosed offset 3, so the Close is taken first.
    if (s == stray.size() || (u < unclosed.size() && unclosed[u] < stray[s])) {
      problem.kind = MarkupProblem::Kind::kUnclosed;
      problem.marker = markers.Open;
      problem.offset = static_cast<std::size_t>(unclosed[u++]);
    } else {
      problem.kind = MarkupProblem::Kind::kStray;
      problem.marker = markers.Close;
      problem.offset = static_cast<std::size_t>(stray[s++]);
    }
  }
  // The merge leaves these offsets increasing. The loop after the lookup relies on one place per
  // offset, in the same order.
  std::vector<std::size_t> offsets;
  offsets.reserve(problems.size());
  for (const MarkupProblem& problem : problems) offsets.push_back(problem.offset);
  const std::vector<TextPlace> places = PlacesOf(text, offsets);
  for (std::size_t i = 0; i < problems.size(); ++i) problems[i].place = places[i];
  return problems;
}

}  // namespace spin
