// The search box with its highlighting, taking a search text from the result
// view, and the font-size labels of the page bar.
#include <algorithm>
#include <string>

#include "app/highlight.h"
#include "app/workspace.h"
#include "spin/utf8.h"

namespace app {

namespace {

constexpr size_t kLongestTakenSelection = 49;

// Leading and trailing characters with codes 0 to 32 removed.
std::string Trim(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

}  // namespace

void Workspace::RunSearch() {
  Handle([&] {
    flags_.busy = true;
    for (RichEditor* editor : {&article_, &result_}) {
      const int start = editor->SelStart();
      const int length = editor->SelLength();
      RemoveHighlight(*editor);
      HighlightMatches(*editor, view_.search_text, view_.whole_word, kHighlightColor);
      editor->Select(start, length);
    }
    flags_.busy = false;
  });
}

void Workspace::SetSearchText(const std::string& text) {
  view_.search_text = text;
  RunSearch();
}

void Workspace::SetWholeWord(bool on) {
  view_.whole_word = on;
  RunSearch();
}

void Workspace::SearchIconClicked() {
  Handle([&] { platform_.SetFocus(FocusTarget::kSearchBox); });
  RunSearch();
}

void Workspace::WindowKeyUp(int key) {
  if (key == keys::kF3) RunSearch();
}

void Workspace::ResultMouseDown() {
  // Runs on the press, so the text selected before the click is taken.
  std::string selected = result_.SelText();
  if (!selected.empty() && spin::CharCount(selected) <= kLongestTakenSelection) {
    platform_.SetFocus(FocusTarget::kSearchPanel);
    view_.search_text = Trim(selected);
    Notify(ViewPart::kSearch);
    RunSearch();
  }
  result_.SetSelLength(0);
}

void Workspace::ChangeFontSize(int delta) {
  Handle([&] {
    RichEditor* editor = view_.page == Page::kEdit      ? &article_
                         : view_.page == Page::kRewrite ? &result_
                                                        : nullptr;
    if (editor == nullptr) return;
    editor->SuspendRedraw();
    struct Resume {
      RichEditor& editor;
      ~Resume() { editor.ResumeRedraw(); }
    } resume{*editor};
    const int start = editor->SelStart();
    const int length = editor->SelLength();
    flags_.busy = true;
    editor->SelectAll();
    // A size below one point cannot be shown; "_" stops there.
    editor->SetSelSize(std::max(1, editor->SelSize() + delta));
    editor->Select(start, length);
    flags_.busy = false;
  });
}

}  // namespace app
