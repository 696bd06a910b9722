#include "app/highlight.h"

#include "spin/char_set.h"
#include "spin/string_manager.h"
#include "spin/utf8.h"

namespace app {

std::vector<int> FindMatches(const std::string& content, const std::string& text, bool whole_word,
                             bool match_case) {
  const spin::TStringManager& strings = spin::StringManager();
  std::vector<int> found;
  const std::string_view s = content;
  std::size_t counted = 0;  // bytes of `content` whose characters `chars` counts
  std::size_t chars = 0;
  spin::TextPos p = 0;
  while (p < static_cast<spin::TextPos>(s.size())) {
    spin::TextPos n = 0;
    p = strings.PosTextFrom(text, content, p + 1, &n);
    if (p == 0) break;
    const auto at = static_cast<std::size_t>(p - 1);
    if (match_case && s.substr(at, static_cast<std::size_t>(n)) != text) continue;
    if (whole_word) {
      std::size_t before = at == 0 ? 0 : spin::PreviousCharStart(s, at);
      const bool open_before = at == 0 || spin::SearchDelims.Contains(spin::DecodeUtf8(s, before));
      std::size_t after = at + static_cast<std::size_t>(n);
      const bool open_after =
          after >= s.size() || spin::SearchDelims.Contains(spin::DecodeUtf8(s, after));
      if (!open_before || !open_after) continue;
    }
    chars += spin::CharCount(s.substr(counted, at - counted));
    counted = at;
    found.push_back(static_cast<int>(chars));
  }
  return found;
}

std::vector<int> HighlightMatches(RichEditor& editor, const std::string& text, bool whole_word,
                                  Color color, bool match_case) {
  const int length = static_cast<int>(spin::CharCount(text));
  std::vector<int> matches = FindMatches(editor.Text(), text, whole_word, match_case);
  for (int position : matches) {
    editor.Select(position, length);
    editor.SetSelHighlight(color);
  }
  return matches;
}

// Every background colour goes in one format change over the whole text.
// (Editing the saved RTF by text, deleting "\highlightN" words, would also
// hit a literal "\highlight1" that the writer escaped in the text, and would
// leave the digits of colour numbers from 10 up behind as text.)
void RemoveHighlight(RichEditor& editor) {
  const int start = editor.SelStart();
  const int length = editor.SelLength();
  editor.SelectAll();
  editor.SetSelHighlight(kNoHighlight);
  editor.Select(start, length);
}

}  // namespace app
