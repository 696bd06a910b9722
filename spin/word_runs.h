// The words of a UTF-8 text: maximal runs of letters and digits of any
// script. A combining mark that follows a letter or digit stays in its word
// (accented and Indic words stay whole); malformed bytes separate words.
// Shared by the copy difference and by auto-spin, so both see the same words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace spin {

struct WordRun {
  std::size_t begin = 0;  // byte offset in the text
  std::size_t end = 0;    // one past the last byte
};

std::vector<WordRun> WordRuns(std::string_view utf8);

// The word after Unicode full case folding, as UTF-8 ("Straße" -> "strasse").
std::string FoldedWord(std::string_view utf8Word);

}  // namespace spin
