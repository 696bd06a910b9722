/*
 * Draws options out of variation groups and offers the entry points for rewriting an article. The
 * explicit overload passes the work to a GroupTree. The short one supplies the current markers and
 * the shared span list, so its records pile up across calls.
 */
#include "spin/rewrite.h"

#include "spin/group_tree.h"
#include "spin/random.h"

namespace spin {

std::string ChoiceSpan::ToString() const {
  return std::to_string(Position) + ' ' + std::to_string(Length);
}

std::vector<ChoiceSpan>& ChoiceSpans() {
  static std::vector<ChoiceSpan> spans;
  return spans;
}

// Options are the maximal runs of non-marker characters: one pass counts
// them, a second finds the drawn one.
std::string_view ChooseOptionIn(std::string_view group, const TMarkerSet& markers) {
  auto isMarker = [&markers](char c) {
    return c == markers.Open || c == markers.Separator || c == markers.Close;
  };
  std::uint32_t count = 0;
  bool inPiece = false;
  for (char c : group) {
    const bool marker = isMarker(c);
    // Only the first character of a run adds one: "<ab~~c>" with markers <, ~ and > counts 2.
    count += !marker && !inPiece;
    inPiece = !marker;
  }
  if (count == 0) return {};
  // The search below has no end check; it stops because wanted stays under count.
  std::uint32_t wanted = RandomIndex(count);
  std::size_t i = 0;
  for (;;) {
    while (isMarker(group[i])) ++i;
    const std::size_t begin = i;
    while (i < group.size() && !isMarker(group[i])) ++i;
    if (wanted-- == 0) return group.substr(begin, i - begin);
  }
}

std::string ChooseOption(std::string_view group) {
  return std::string(ChooseOptionIn(group, CurrentMarkers()));
}

std::string RewriteArticle(std::string_view text, const TMarkerSet& markers,
                           std::vector<ChoiceSpan>& spans) {
  // One tree per thread, kept between calls, so threads never share it.
  thread_local GroupTree tree;
  return tree.Rewrite(text, markers, spans);
}

std::string RewriteArticle(std::string_view text) {
  return RewriteArticle(text, CurrentMarkers(), ChoiceSpans());
}

}  // namespace spin
