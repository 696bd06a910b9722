#include "app/highlight.h"

#include "spin/char_set.h"
#include "spin/string_manager.h"

namespace app {

std::vector<int> FindMatches(const std::string& content, const std::string& text,
                             bool whole_word) {
  const spin::TStringManager& strings = spin::StringManager();
  std::vector<int> found;
  const spin::TextPos length = static_cast<spin::TextPos>(content.size());
  const spin::TextPos n = static_cast<spin::TextPos>(text.size());
  spin::TextPos p = 0;
  while (p < length) {
    p = strings.PosTextFrom(text, content, p + 1);
    if (p == 0) break;
    if (whole_word) {
      bool open_before = p == 1 || spin::SearchDelims.Contains(content[p - 2]);
      bool open_after = p + n > length || spin::SearchDelims.Contains(content[p + n - 1]);
      if (!open_before || !open_after) continue;
    }
    found.push_back(static_cast<int>(p - 1));
  }
  return found;
}

void HighlightMatches(RichEditor& editor, const std::string& text, bool whole_word, Color color) {
  const int length = static_cast<int>(text.size());
  for (int position : FindMatches(editor.Text(), text, whole_word)) {
    editor.Select(position, length);
    editor.SetSelHighlight(color);
  }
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
