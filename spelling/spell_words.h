// The words of an article that spell checking reads, with their places.
//
// An article holds spin markup, addresses, numbers and acronyms beside its
// prose; only prose is checked. The rules, in the order they apply:
//   1. The markers of variation groups (those the rewriter pairs, as
//      spin::GroupMarkerOffsets finds them) are no part of any word: each
//      option of a group is read as text of its own. A marker character that
//      forms no group ("co-op" with the separator "-") is the writer's text.
//   2. A word is a run of letters and combining marks of any script; an
//      apostrophe (' or ’) or a hyphen between two letters joins them
//      ("don't", "well-drained").
//   3. A run with a digit or an underscore in it ("mp3", "3rd", "file_name")
//      is no word to check.
//   4. A run of non-blank characters holding "://" or "@", or starting with
//      "www.", is an address: nothing in it is checked.
//   5. Two or more letters all in capitals are an acronym ("NATO", "TalcDB"
//      is not one) and are not checked.
//   6. A run glued to a group from outside, right after its Close or right
//      before its Open ("<walk~stroll>ed"), is not checked: it spells a word
//      only together with the option chosen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "spin/marker_set.h"

namespace spelling {

// One word of a text, in bytes and in characters (code points, as the
// editor contract counts them; a CR LF line break counts two).
struct TextWord {
  std::size_t offset = 0;    // first byte
  std::size_t length = 0;    // bytes
  std::size_t position = 0;  // first character
  std::size_t chars = 0;     // characters

  bool operator==(const TextWord&) const = default;
};

// The words of `text` to check, in text order.
std::vector<TextWord> WordsToCheck(std::string_view text, const spin::TMarkerSet& markers);

// The form a word is looked up in: typographic apostrophes (’) as '.
std::string CheckedForm(std::string_view word);

}  // namespace spelling
