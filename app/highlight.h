// Background highlighting of search matches in an editor.
//
// The search box paints every occurrence of its text with a background
// colour; RemoveHighlight takes every background colour away again. Both keep
// the editor's text, its other formatting and its selection.
#pragma once

#include <string>
#include <vector>

#include "app/rich_editor.h"

namespace app {

// The 0-based positions, in characters, of the occurrences of `text` in
// `content`, compared without regard to case (Unicode case folding),
// overlapping ones included (the search goes on one character after each
// match). With whole_word a match must have a search delimiter (anything but
// a letter, mark or digit of any script) or the end of the text on both
// sides. With match_case only the same letters in the same case match. An
// empty text matches nowhere.
std::vector<int> FindMatches(const std::string& content, const std::string& text, bool whole_word,
                             bool match_case = false);

// Gives every match of `text` in the editor the background colour `color`;
// returns the matches' positions (FindMatches).
std::vector<int> HighlightMatches(RichEditor& editor, const std::string& text, bool whole_word,
                                  Color color, bool match_case = false);

// Removes all background highlighting from the editor.
void RemoveHighlight(RichEditor& editor);

}  // namespace app
