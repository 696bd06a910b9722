// The search box with its highlighting, taking a search text from the result
// view, and the font-size labels of the page bar.
#include <algorithm>
#include <string>
#include <vector>

#include "app/highlight.h"
#include "app/messages.h"
#include "app/workspace.h"
#include "spin/utf8.h"

namespace app {

namespace {

// Counted in characters rather than bytes, before trimming; the limit is inclusive, so 49 are
// taken and 50 are not.
constexpr size_t kLongestTakenSelection = 49;

// Leading and trailing characters with codes 0 to 32 removed.
std::string Trim(const std::string& text) {
  // The casts keep UTF-8 bytes above 127 from comparing as negative and being trimmed. In an
  // all-blank text first reaches last, and the result is empty.
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

}  // namespace

// Redoes the highlighting of both editors from the current search options. Only the article's
// match positions are kept, for moving and replacing; search_current falls back to 0, so a move
// has to come after this call.
void Workspace::RunSearch() {
  Handle([&] {
    // Cleared at the end, not restored to its earlier value, so a caller that needs busy must set
    // it after RunSearch returns.
    flags_.busy = true;
    for (RichEditor* editor : {&article_, &result_}) {
      // Saved here and put back below, so that searching leaves the user's selection where it was
      // in each editor.
      const int start = editor->SelStart();
      const int length = editor->SelLength();
      RemoveHighlight(*editor);
      std::vector<int> matches = HighlightMatches(*editor, view_.search_text, view_.whole_word,
                                                  kHighlightColor, view_.match_case);
      editor->Select(start, length);
      if (editor == &article_) article_matches_ = std::move(matches);
    }
    flags_.busy = false;
    view_.search_matches = static_cast<int>(article_matches_.size());
    view_.search_current = 0;
    Notify(ViewPart::kSearch);
  });
}

// Relies on article_matches_ being fresh and ascending, so callers run RunSearch first. With
// matches at 0, 5 and 15 and the caret at 2, next selects 5 and sets search_current to 2.
void Workspace::MoveToMatch(bool backward) {
  Handle([&] {
    if (article_matches_.empty()) return;
    const std::vector<int>& m = article_matches_;
    const int caret = article_.SelStart();
    // Next: the first match after the caret; previous: the last before it.
    auto at = backward ? std::lower_bound(m.begin(), m.end(), caret)
                       : std::upper_bound(m.begin(), m.end(), caret);
    std::size_t index;
    if (backward) {
      // Before the first match it goes round to the last one: from caret 0 in that example, back
      // to 15.
      index = at == m.begin() ? m.size() - 1 : static_cast<std::size_t>(at - m.begin()) - 1;
    } else {
      index = at == m.end() ? 0 : static_cast<std::size_t>(at - m.begin());
    }
    flags_.busy = true;
    article_.Select(m[index], static_cast<int>(spin::CharCount(view_.search_text)));
    flags_.busy = false;
    // One-based for display; 0 means that no match has been moved to.
    view_.search_current = static_cast<int>(index) + 1;
    Notify(ViewPart::kSearch);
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

void Workspace::SetMatchCase(bool on) {
  view_.match_case = on;
  RunSearch();
}

void Workspace::FindNext(bool backward) {
  RunSearch();
  MoveToMatch(backward);
}

void Workspace::SetReplaceText(const std::string& text) { view_.replace_text = text; }

// Start and length must both fit: with "cat" at 4, a bare caret at 4 is not a match.
bool Workspace::SelectionIsMatch() const {
  const int length = static_cast<int>(spin::CharCount(view_.search_text));
  return article_.SelLength() == length &&
         std::binary_search(article_matches_.begin(), article_matches_.end(), article_.SelStart());
}

void Workspace::ReplaceCurrent() {
  Handle([&] {
    // The positions must belong to the present text before the selection is compared with them.
    RunSearch();
    if (article_matches_.empty()) return;
    if (!SelectionIsMatch()) {
      MoveToMatch(false);  // the first press finds, the next replaces
      return;
    }
    article_.BeginUndoStep({}, {});
    flags_.busy = true;
    RemoveHighlight(article_);
    const int at = article_.SelStart();
    article_.SetSelText(view_.replace_text);
    // The caret goes behind the replacement, so the move below looks past it: "dog" put in at 4
    // leaves the caret at 7, and a match at 13 comes next.
    article_.Select(at + static_cast<int>(spin::CharCount(view_.replace_text)), 0);
    flags_.busy = false;
    RunSearch();
    MoveToMatch(false);
  });
}

void Workspace::ReplaceAll() {
  Handle([&] {
    RunSearch();
    const std::vector<int> matches = article_matches_;
    if (matches.empty()) {
      ShowMessage(fmt::format(kMsgNothingReplaced, view_.search_text));
      return;
    }
    const int length = static_cast<int>(spin::CharCount(view_.search_text));
    article_.BeginUndoStep({}, {});
    flags_.busy = true;
    article_.SuspendRedraw();
    RemoveHighlight(article_);
    // From the last backwards, so the positions before stay valid; a match
    // overlapping the one replaced after it is skipped.
    int replaced = 0;
    // Start of the text already dealt with. For "aa" in "aaa", the match at 1 is replaced and
    // limit becomes 1; the match at 0 would end at 2, so it is skipped, giving "ab".
    int limit = article_.TextLength();
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
      if (*it + length > limit) continue;
      article_.Select(*it, length);
      article_.SetSelText(view_.replace_text);
      limit = *it;
      ++replaced;
    }
    article_.Select(0, 0);
    article_.ResumeRedraw();
    flags_.busy = false;
    RunSearch();
    ShowMessage(replaced == 1 ? std::string(kMsgReplacedOne)
                              : fmt::format(kMsgReplacedMany, replaced));
  });
}

void Workspace::SearchIconClicked() {
  Handle([&] { platform_.SetFocus(FocusTarget::kSearchBox); });
  RunSearch();
}

void Workspace::WindowKeyUp(int key, ShiftState shift) {
  if (key != keys::kF3) return;
  RunSearch();
  MoveToMatch((shift & kShift) != 0);
}

// The selection is cleared whether or not it was taken; an empty or too long one leaves the search
// text unchanged.
void Workspace::ResultMouseDown() {
  // Runs on the press, so the text selected before the click is taken.
  std::string selected = result_.SelText();
  if (!selected.empty() && spin::CharCount(selected) <= kLongestTakenSelection) {
    platform_.SetFocus(FocusTarget::kSearchPanel);
    // A selection of blanks only becomes an empty search text, which removes the highlighting.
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
    // Resumes redrawing on every way out of the lambda, including an exception.
    struct Resume {
      RichEditor& editor;
      ~Resume() { editor.ResumeRedraw(); }
    } resume{*editor};
    const int start = editor->SelStart();
    const int length = editor->SelLength();
    flags_.busy = true;
    // The whole text gets one size, based on its first character: sizes 10 and 20 with delta 1
    // both become 11.
    editor->SelectAll();
    // A size below one point cannot be shown; "_" stops there.
    editor->SetSelSize(std::max(1, editor->SelSize() + delta));
    editor->Select(start, length);
    flags_.busy = false;
  });
}

}  // namespace app
