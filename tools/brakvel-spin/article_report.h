// What brakvel-spin --check and --stats print about an article instead of
// rewriting it.
//
// --check prints one line per problem, in text order: a marker that forms no
// group, "LINE:COLUMN: unclosed '<'" or "LINE:COLUMN: stray '>'" with the
// style's markers, and, given a spell checker, a misspelt word,
// "LINE:COLUMN: misspelt 'wrod'" (the words spelling::WordsToCheck reads,
// each option of a group on its own). Lines and columns count from 1,
// columns in characters, as compilers count them. --stats prints "groups N",
// "nested N", "deepest N" and "copies N" (exact, in decimal), counting only
// the groups the rewriter sees. Asked together, the problems come first.
#pragma once

#include <string>
#include <string_view>

#include "spin/marker_set.h"

namespace spelling {
class SpellChecker;
}

namespace spin_tool {

struct ArticleReport {
  std::string text;  // lines, each ended by LF
  bool problems = false;
};

// `speller` may be null: no spelling is checked.
ArticleReport ReportOnArticle(std::string_view article, const spin::TMarkerSet& markers, bool check,
                              bool stats, spelling::SpellChecker* speller = nullptr);

}  // namespace spin_tool
