// The scanners that find the text the user points at in the article: the
// word under the caret, the sentence (or clause) under it, and an item of a
// list such as the synonym view.
//
// All three walk back from the caret to a delimiter, then forward from the
// character after it to the next delimiter, and trim the taken text of
// characters 0 to 32. WordAt and SentenceAt also report where the trimmed text
// lies in the article (the TargetSpan a variation is later put in place of).
// The caret is the number of characters (code points) before it, the
// editor's 0-based selection start; a line break is CR LF, two characters.
// Spans count characters the same way. Pure functions over UTF-8 strings.
#pragma once

#include <string>
#include <string_view>

#include "spin/char_set.h"

namespace spin {

// A 0-based span of the article, End exclusive.
struct TargetSpan {
  int start = 0;
  int end = 0;

  constexpr bool operator==(const TargetSpan&) const = default;
};

// The word under the caret, delimited by CaretWordDelims. The place before
// the text counts as a delimiter; a caret right after a delimiter takes the
// run that begins at the caret, that first character even when it is a
// delimiter itself, and a caret at the end of the text takes at least its last
// character. Empty text: returns empty and leaves `span` as it was.
std::string WordAt(std::string_view text, int caret, TargetSpan& span);

// The sentence under the caret (ClauseDelims with `clause`, SentenceDelims
// otherwise); it runs over line breaks, and the delimiter that ends it is not
// part of it. A caret right after the last delimiter of the text takes nothing.
std::string SentenceAt(std::string_view text, int caret, bool clause, TargetSpan& span);

// The item under the caret between `delims` (ListDelims for the synonym view).
std::string ItemAt(std::string_view text, int caret, const TCharSet& delims);

// Characters 0 to 32 removed at both ends.
std::string TrimControls(std::string_view text);

}  // namespace spin
