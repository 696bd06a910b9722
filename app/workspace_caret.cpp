// The article editor's selection change (the word, sentence or clause under
// the caret goes into the variation panel and is looked up), and the mouse
// and key events of the article editor that keep the flags.
//
// A mouse press clears the variation panel before the caret moves; the
// selection change the press causes fills it again. A press that does not
// move the caret raises no selection change, so the release fills the panel
// then: the filling always comes after the clearing.
#include <algorithm>
#include <string>

#include "app/workspace.h"
#include "spin/caret_scan.h"
#include "spin/char_set.h"
#include "spin/utf8.h"

namespace app {
namespace {

// The word under the caret, read from the text around it, so that a caret
// move costs the same in any length of article. The scan stops at the
// nearest delimiter on each side, so a window that holds a delimiter before
// the caret and one after the character at the caret (or reaches the text's
// ends there) gives what the whole text gives; a wider window is read until
// it does.
std::string WordUnderCaret(const RichEditor& article, int caret, TargetSpan& span) {
  const int size = article.TextLength();
  auto delimiterIn = [](std::u32string_view chars) {
    return std::any_of(chars.begin(), chars.end(),
                       [](char32_t c) { return spin::CaretWordDelims.Contains(c); });
  };
  for (long long reach = 256;; reach *= 8) {
    const int from = static_cast<int>(std::max<long long>(0, caret - reach));
    const int to = static_cast<int>(std::min<long long>(size, caret + reach));
    const std::string window = article.TextRange(from, to - from);
    const std::u32string chars = spin::ToUtf32(window);
    const std::size_t at = static_cast<std::size_t>(std::clamp(caret - from, 0, to - from));
    const std::u32string_view all = chars;
    const bool before = from == 0 || delimiterIn(all.substr(0, at));
    const bool after = to == size || (at + 1 < all.size() && delimiterIn(all.substr(at + 1)));
    if (before && after) {
      TargetSpan local = span;
      std::string word = spin::WordAt(window, caret - from, local);
      span = {local.start + from, local.end + from};
      return word;
    }
  }
}

}  // namespace

void Workspace::ArticleSelectionChanged() {
  // 1.
  if (flags_.busy) return;
  if (article_.TextLength() == 0) return;
  // 2. A real selection is taken as it is and leaves the target alone;
  //    the whole article (Select all) is no variation and fills nothing.
  const int caret = article_.SelStart();
  const bool selected = article_.SelLength() > 0;
  if (selected && article_.SelLength() == article_.TextLength()) {
    filling_panel_ = true;
    variations_.Clear();
    filling_panel_ = false;
    panel_fill_pending_ = false;
    return;
  }
  std::string taken = selected ? article_.SelText() : WordUnderCaret(article_, caret, target_);
  // 3. Sentence or clause; not while an arrow key moves the caret word-wise.
  //    The clause also with Ctrl+Shift, for desktops that keep Alt+click
  //    for themselves; Shift extends the selection, so the clause is taken
  //    where the button went down.
  const bool ctrl = platform_.IsKeyDown(keys::kControl);
  const bool shift = platform_.IsKeyDown(keys::kShiftKey);
  const bool alt = platform_.IsKeyDown(keys::kMenu);
  const bool clause = alt || (ctrl && shift);
  if (((ctrl && !clause && view_.ctrl_sentence) || (clause && view_.alt_clause)) &&
      !platform_.IsKeyDown(keys::kRight) && !platform_.IsKeyDown(keys::kLeft)) {
    if (ctrl && shift && flags_.mouse_down && press_position_ >= 0) {
      taken = spin::SentenceAt(article_.Text(), press_position_, true, target_);
    } else {
      taken =
          selected ? article_.SelText() : spin::SentenceAt(article_.Text(), caret, clause, target_);
    }
  }
  FillPanel(taken);
}

void Workspace::TakeSentence(bool clause) {
  Handle([&] {
    if (article_.TextLength() == 0) return;
    const std::string taken =
        spin::SentenceAt(article_.Text(), article_.SelStart(), clause, target_);
    FillPanel(taken);
    flags_.busy = true;
    article_.Select(target_.start, target_.end - target_.start);
    flags_.busy = false;
  });
}

void Workspace::FillPanel(const std::string& taken) {
  // 4. The panel's change handling applies nothing for this filling, also
  //    when the article lacks the focus (a project loaded or restored by the
  //    program raises this handling too).
  panel_fill_pending_ = false;
  filling_panel_ = true;
  struct Filled {
    bool& flag;
    ~Filled() { flag = false; }
  } filled{filling_panel_};
  variations_.SetText(taken);
  variations_.SetSelStart(static_cast<int>(spin::CharCount(variations_.Text())));
  filled.flag = false;
  // 5.
  ShowSynonyms(taken);
  // 6.
  caret_colour_ = article_.SelColor();
  // 7.
  if (view_.show_selection && flags_.drag_tag == 0 && !flags_.typing) {
    flags_.busy = true;
    article_.Select(target_.start, target_.end - target_.start);
    flags_.busy = false;
  }
}

void Workspace::ArticleMouseDown(const MouseEvent& event) {
  press_position_ = event.position;
  flags_.mouse_down = true;
  flags_.multiline_mode = false;
  // With the mouse-down flag set the panel's template lines may go and its
  // change handling stays quiet.
  variations_.Clear();
  panel_fill_pending_ = true;
}

void Workspace::ArticleMouseMove() {
  if (!flags_.mouse_down) return;
  flags_.drag_tag = 1;
  ArticleSelectionChanged();
}

void Workspace::ArticleMouseUp() {
  flags_.drag_tag = 0;
  if (panel_fill_pending_) ArticleSelectionChanged();
  flags_.mouse_down = false;
}

void Workspace::ArticleKeyDown(int key) {
  if (key == keys::kRight || key == keys::kLeft || key == keys::kBack) flags_.typing = true;
}

void Workspace::ArticleKeyPress() { flags_.typing = true; }

void Workspace::ArticleKeyUp() {
  flags_.busy = false;
  flags_.typing = false;
}

}  // namespace app
