// Rewriting: turning an article with spin markup into one plain copy by
// choosing one option of every variation group at random, nested groups first.
//
// ChoiceSpans() is the process-wide list of the spans chosen for top-level
// groups; RewriteArticle appends to it and only its reader clears it. Like the
// random generator it is state of the user-interface thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "spin/marker_set.h"
#include "spin/string_manager.h"

namespace spin {

// Where the option chosen for one top-level group landed in the copy.
struct ChoiceSpan {
  TextPos Position = 0;  // 1-based position in the copy, in characters
  TextPos Length = 0;    // in characters

  // The record as text: position, one blank, length ("12 5").
  std::string ToString() const;
  bool operator==(const ChoiceSpan&) const = default;
};

std::vector<ChoiceSpan>& ChoiceSpans();

// One option of `group`, drawn uniformly; empty when the group has no option
// (nothing is drawn then). The view points into `group`.
std::string_view ChooseOptionIn(std::string_view group, const TMarkerSet& markers);
std::string ChooseOption(std::string_view group);  // current markers

// The rewritten copy of `text`. Appends a record for every top-level group to `spans`.
std::string RewriteArticle(std::string_view text, const TMarkerSet& markers,
                           std::vector<ChoiceSpan>& spans);
// The same with the current markers, appending to ChoiceSpans().
std::string RewriteArticle(std::string_view text);

}  // namespace spin
