// What brakvel-spin --check and --stats print about an article instead of
// rewriting it.
//
// --check prints one line per markup problem, "LINE:COLUMN: unclosed '<'" or
// "LINE:COLUMN: stray '>'" with the style's markers, in text order; --stats
// prints "groups N", "nested N", "deepest N" and "copies N" (exact, in
// decimal), counting only the groups the rewriter sees. Asked together, the
// problems come first.
#pragma once

#include <string>
#include <string_view>

#include "spin/marker_set.h"

namespace spin_tool {

struct ArticleReport {
  std::string text;  // lines, each ended by LF
  bool problems = false;
};

ArticleReport ReportOnArticle(std::string_view article, const spin::TMarkerSet& markers, bool check,
                              bool stats);

}  // namespace spin_tool
