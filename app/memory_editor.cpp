/*
 * Holds one rich text document with a selection, and turns calls from the program and simulated
 * keys and mouse actions into changes of it. Ordinary text edits pass through Edit, which asks
 * about protection, replaces the characters, reports the change and then raises the events;
 * SetText, Restore and LoadContent replace the content on their own paths. Positions count UTF-32
 * characters, with each line break stored as CR LF, so selections are widened to keep from
 * splitting a pair. Whatever depends on the old document, such as the copy for listeners or the
 * format of new text, has to be read before the replacement. A format set with nothing selected
 * waits in typing_format_ until the next edit or move of the caret.
 */
#include "app/memory_editor.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "app/rtf_reader.h"
#include "app/rtf_writer.h"
#include "spin/char_case.h"
#include "spin/utf8.h"

namespace app {
namespace {

// New text takes the look of its neighbour through this, but not its protection; otherwise typing
// beside a protected passage would make that passage grow.
CharFormat WithoutProtection(CharFormat f) {
  f.protect = false;
  return f;
}

bool EndsWithBreak(const RichText& doc) {
  return doc.Size() >= 2 && doc.Holds(doc.Size() - 2, U"\r\n");
}

}  // namespace

MemoryEditor::MemoryEditor(FocusDomain* focus) : focus_(focus ? focus : &own_focus_) {}

// ---- Editing core

bool MemoryEditor::AllowedByProtection(int start, int end) const {
  // A range counts as protected when at least one of its characters is. An insertion replaces
  // nothing, so it counts only when both neighbours are protected: text may be added before or
  // after a protected passage without a query, but not inside it.
  bool touches = false;
  if (end > start) {
    for (int i = start; i < end && !touches; ++i) touches = doc_.FormatAt(i).protect;
  } else if (start > 0 && start < static_cast<int>(doc_.Size())) {
    touches = doc_.FormatAt(start - 1).protect && doc_.FormatAt(start).protect;
  }
  if (!touches) return true;
  // Without a handler to give consent, a protected range refuses the edit.
  return OnProtectChange && OnProtectChange(start, end);
}

bool MemoryEditor::Edit(int start, int end, std::u32string_view text, const CharFormat& format,
                        int caret_offset) {
  // Replacing nothing by nothing succeeds without events and leaves the typing format in place.
  if (start == end && text.empty()) return true;
  if (!AllowedByProtection(start, end)) return false;
  // Compared before the replacement, while the old characters are still there. Putting identical
  // text over itself may change formats but does not raise OnChange.
  const bool text_changed = static_cast<std::size_t>(end - start) != text.size() ||
                            !doc_.Holds(static_cast<std::size_t>(start), text);
  const int old_start = sel_start_;
  const int old_length = sel_length_;
  const RichText before = Before(start, end - start);
  doc_.Replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text,
               format);
  Reported(start, before, static_cast<int>(text.size()));
  // With "abc" selected at 4 and replaced by "xy" with offset 2, the caret ends at 6 and nothing
  // is selected.
  sel_start_ = start + caret_offset;
  sel_length_ = 0;
  typing_format_.reset();
  ClampScroll();
  Notify(text_changed, old_start != sel_start_ || old_length != sel_length_);
  return true;
}

// Copies the range only when OnDocumentChange is set, so edits without a listener do not pay for
// it. Call it before changing the document.
RichText MemoryEditor::Before(int start, int length) const {
  if (!OnDocumentChange) return RichText();
  return doc_.Slice(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

void MemoryEditor::Reported(int start, const RichText& before, int inserted) {
  if (OnDocumentChange) OnDocumentChange(start, before, inserted);
}

void MemoryEditor::Restore(int start, int length, const RichText& piece) {
  const RichText before = Before(start, length);
  doc_.Replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), piece);
  sel_start_ = 0;
  sel_length_ = 0;
  typing_format_.reset();
  ClampScroll();
  Reported(start, before, static_cast<int>(piece.Size()));
}

// A text change raises OnSelectionChange too, even when the selection's numbers stayed the same;
// OnChange comes first.
void MemoryEditor::Notify(bool text_changed, bool selection_changed) {
  if (text_changed && OnChange) OnChange();
  if ((text_changed || selection_changed) && OnSelectionChange) OnSelectionChange();
}

CharFormat MemoryEditor::EmptyControlFormat() const {
  if (doc_.Empty() && typing_format_) return *typing_format_;
  return default_format_;
}

// A selection passes on the format of its first character, a bare caret that of the character
// before it, or of the first character at position 0. A typing format wins over the caret's
// neighbour and is used as it stands, protection included.
CharFormat MemoryEditor::InsertionFormat() const {
  if (doc_.Empty()) return EmptyControlFormat();
  if (sel_length_ > 0) return WithoutProtection(doc_.FormatAt(sel_start_));
  if (typing_format_) return *typing_format_;
  return WithoutProtection(doc_.FormatAt(sel_start_ > 0 ? sel_start_ - 1 : 0));
}

// ---- Text and selection

void MemoryEditor::SetText(const std::string& text) {
  const std::u32string normal = NormalizeLineBreaks(spin::ToUtf32(text));
  const int size = static_cast<int>(doc_.Size());
  if (!AllowedByProtection(0, size)) return;
  // Must be taken before the document is cleared: on an empty document EmptyControlFormat would
  // pick up a typing format that was meant for the caret in the old text.
  const CharFormat format = EmptyControlFormat();
  const bool text_changed = normal.size() != doc_.Size() || !doc_.Holds(0, normal);
  const bool selection_changed = sel_start_ != 0 || sel_length_ != 0;
  const RichText before = Before(0, size);
  doc_.Clear();
  doc_.Append(normal, format);
  Reported(0, before, static_cast<int>(normal.size()));
  sel_start_ = 0;
  sel_length_ = 0;
  typing_format_.reset();
  ClampScroll();
  Notify(text_changed, selection_changed);
}

// In "a\r\nb" only position 2 is inside the break, so SnapBack gives 1 and SnapForward gives 3;
// other positions stay as they are.
bool MemoryEditor::InsideBreak(int p) const {
  return p > 0 && p < static_cast<int>(doc_.Size()) &&
         doc_.Holds(static_cast<std::size_t>(p - 1), U"\r\n");
}

int MemoryEditor::SnapBack(int p) const { return InsideBreak(p) ? p - 1 : p; }

int MemoryEditor::SnapForward(int p) const { return InsideBreak(p) ? p + 1 : p; }

void MemoryEditor::SetSelection(int start, int length, bool notify) {
  const int size = static_cast<int>(doc_.Size());
  start = SnapBack(std::clamp(start, 0, size));
  // The end is measured from the snapped start, in 64 bits so that a huge length cannot overflow.
  // In "a\r\nb", start 2 and length 1 give start 1 and wanted end 2, which snaps to 3: the whole
  // break is selected.
  const long long wanted_end = static_cast<long long>(start) + std::max(length, 0);
  const int end = SnapForward(static_cast<int>(std::min<long long>(wanted_end, size)));
  // Setting the same selection again raises no event and keeps the typing format.
  if (start == sel_start_ && end - start == sel_length_) return;
  sel_start_ = start;
  sel_length_ = end - start;
  typing_format_.reset();
  if (notify && OnSelectionChange) OnSelectionChange();
}

// Drops the selected length, so a caller setting both must set the start first and the length
// after it.
void MemoryEditor::SetSelStart(int start) { SetSelection(start, 0, true); }

void MemoryEditor::SetSelLength(int length) { SetSelection(sel_start_, length, true); }

std::string MemoryEditor::SelText() const {
  return spin::ToUtf8(
      doc_.CharsIn(static_cast<std::size_t>(sel_start_), static_cast<std::size_t>(sel_length_)));
}

void MemoryEditor::SetSelText(const std::string& text) {
  const std::u32string normal = NormalizeLineBreaks(spin::ToUtf32(text));
  Edit(sel_start_, sel_start_ + sel_length_, normal, InsertionFormat(),
       static_cast<int>(normal.size()));
}

std::string MemoryEditor::TextRange(int start, int length) const {
  const long long size = static_cast<long long>(doc_.Size());
  const long long from = std::clamp<long long>(start, 0, size);
  // The end comes from the unclamped start, so a part before the text is cut off, not shifted:
  // start -2 with length 5 gives characters 0 to 2. A negative length gives an empty range.
  const long long to = std::clamp<long long>(static_cast<long long>(start) + length, from, size);
  return spin::ToUtf8(
      doc_.CharsIn(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

void MemoryEditor::SelectAll() { SetSelection(0, static_cast<int>(doc_.Size()), true); }

void MemoryEditor::CutToClipboard() {
  if (!clipboard_ || sel_length_ == 0) return;
  const std::string cut = SelText();
  // The text is read before the edit removes it, and reaches the clipboard only when protection
  // allowed the removal.
  if (Edit(sel_start_, sel_start_ + sel_length_, U"", CharFormat(), 0)) clipboard_->SetText(cut);
}

void MemoryEditor::CopyToClipboard() {
  if (clipboard_ && sel_length_ > 0) clipboard_->SetText(SelText());
}

// Goes through SetSelText, so pasted line breaks are normalized and protection is asked about.
void MemoryEditor::PasteFromClipboard() {
  if (clipboard_) SetSelText(clipboard_->Text());
}

// ---- Lines

int MemoryEditor::LineCount() const {
  if (doc_.Empty()) return 0;
  int breaks = 0;
  for (std::size_t at = doc_.Find(U"\r\n"); at != RichText::npos; at = doc_.Find(U"\r\n", at + 2)) {
    ++breaks;
  }
  // A final break ends the last line and starts no new one: "a\r\nb" and "a\r\nb\r\n" both have
  // two lines, and "\r\n" alone has one.
  return EndsWithBreak(doc_) ? breaks : breaks + 1;
}

int MemoryEditor::LineStart(int index) const {
  std::size_t pos = 0;
  for (int line = 0; line < index; ++line) {
    const std::size_t br = doc_.Find(U"\r\n", pos);
    if (br == RichText::npos) return static_cast<int>(doc_.Size());
    pos = br + 2;
  }
  return static_cast<int>(pos);
}

// Walks only to the line asked for: the panel's handlers read line 0 of a
// long article at every change.
std::string MemoryEditor::Line(int index) const {
  if (index < 0 || doc_.Empty()) return "";
  const auto start = static_cast<std::size_t>(LineStart(index));
  // Every line starts before the text's end (a final break starts none).
  if (start >= doc_.Size()) return "";
  const std::size_t br = doc_.Find(U"\r\n", start);
  return spin::ToUtf8(doc_.CharsIn(start, (br == RichText::npos ? doc_.Size() : br) - start));
}

void MemoryEditor::AppendLine(const std::string& line) {
  const std::u32string normal = NormalizeLineBreaks(spin::ToUtf32(line));
  const int end = static_cast<int>(doc_.Size());
  // Keeps the text's way of ending: "a" plus "b" becomes "a\r\nb", while "a\r\n" plus "b" becomes
  // "a\r\nb\r\n". The first line of an empty document gets no break.
  std::u32string piece;
  if (doc_.Empty()) {
    piece = normal;
  } else if (EndsWithBreak(doc_)) {
    piece = normal + U"\r\n";
  } else {
    piece = U"\r\n" + normal;
  }
  const CharFormat format =
      doc_.Empty() ? EmptyControlFormat() : WithoutProtection(doc_.FormatAt(doc_.Size() - 1));
  Edit(end, end, piece, format, static_cast<int>(piece.size()));
}

void MemoryEditor::InsertLine(int index, const std::string& line) {
  index = std::max(index, 0);
  // This also catches an empty document, whose line count is 0, so FormatAt below always has a
  // character to read.
  if (index >= LineCount()) {
    AppendLine(line);
    return;
  }
  const int pos = LineStart(index);
  const std::u32string piece = NormalizeLineBreaks(spin::ToUtf32(line)) + U"\r\n";
  const CharFormat format = WithoutProtection(doc_.FormatAt(pos > 0 ? pos - 1 : 0));
  Edit(pos, pos, piece, format, static_cast<int>(piece.size()));
}

// Closes an unfinished last line with a break; an empty document stays empty.
std::string MemoryEditor::LinesText() const {
  std::string text = doc_.Text();
  if (doc_.Empty() || EndsWithBreak(doc_)) return text;
  return text + "\r\n";
}

// ---- Formats

CharFormat MemoryEditor::SelFormat() const {
  // Reports protection as it is, unlike InsertionFormat, which strips it from a neighbour's
  // format.
  if (sel_length_ > 0) return doc_.FormatAt(sel_start_);
  if (typing_format_) return *typing_format_;
  if (doc_.Empty()) return default_format_;
  return doc_.FormatAt(sel_start_ > 0 ? sel_start_ - 1 : 0);
}

// Format changes ask nothing about protection and raise neither OnChange nor OnSelectionChange; a
// change over a selection is reported through OnDocumentChange alone. `change` is handed to two
// calls on the document, so it must depend only on the format it gets.
void MemoryEditor::ChangeSelFormat(const std::function<void(CharFormat&)>& change) {
  if (sel_length_ > 0) {
    // Nothing to do when no format of the document changes (taking away a
    // highlight that no character has): not even a pass over the range.
    if (!doc_.ChangesAny(change)) return;
    const RichText before = Before(sel_start_, sel_length_);
    doc_.ChangeFormat(static_cast<std::size_t>(sel_start_), static_cast<std::size_t>(sel_length_),
                      change);
    Reported(sel_start_, before, sel_length_);
  } else {
    // With no selection the document stays untouched; successive calls build on the same typing
    // format, so bold and then italic gives both.
    CharFormat f = SelFormat();
    change(f);
    typing_format_ = f;
  }
}

void MemoryEditor::SetSelFormat(const CharFormat& format) {
  ChangeSelFormat([&format](CharFormat& f) { f = format; });
}
void MemoryEditor::SetSelColor(Color color) {
  ChangeSelFormat([color](CharFormat& f) { f.color = color; });
}
void MemoryEditor::SetSelSize(int points) {
  if (points < 1) points = 1;
  ChangeSelFormat([points](CharFormat& f) { f.size = points; });
}
void MemoryEditor::SetSelFontName(const std::string& name) {
  ChangeSelFormat([&name](CharFormat& f) { f.fontName = name; });
}
void MemoryEditor::SetSelBold(bool on) {
  ChangeSelFormat([on](CharFormat& f) { f.bold = on; });
}
void MemoryEditor::SetSelItalic(bool on) {
  ChangeSelFormat([on](CharFormat& f) { f.italic = on; });
}
void MemoryEditor::SetSelUnderline(bool on) {
  ChangeSelFormat([on](CharFormat& f) { f.underline = on; });
}
void MemoryEditor::SetSelProtected(bool on) {
  ChangeSelFormat([on](CharFormat& f) { f.protect = on; });
}
void MemoryEditor::SetSelHighlight(Color color) {
  ChangeSelFormat([color](CharFormat& f) { f.highlight = color; });
}

// ---- Finding and scrolling

int MemoryEditor::FindText(const std::string& utf8, int start, int length) const {
  const std::u32string text = spin::ToUtf32(utf8);
  const long long size = static_cast<long long>(doc_.Size());
  start = std::max(start, 0);
  if (text.empty() || start > size) return -1;
  // A negative length searches to the end of the text. A match must fit wholly before `end`: "ab"
  // is found at 1 in "xab", but not with start 0 and length 2.
  const long long end = length < 0 ? size : std::min<long long>(size, start + (long long)length);
  const long long n = static_cast<long long>(text.size());
  for (long long p = start; p + n <= end; ++p) {
    bool match = true;
    for (long long k = 0; k < n && match; ++k) {
      // Folding goes character by character, so a match has as many characters as the text sought.
      match = spin::FoldCase(doc_.At(static_cast<std::size_t>(p + k))) == spin::FoldCase(text[k]);
    }
    if (match) return static_cast<int>(p);
  }
  return -1;
}

int MemoryEditor::LineFromChar(int position) const {
  const auto p = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(doc_.Size())));
  int line = 0;
  // A break counts when it starts before the character at `p - 1`.
  for (std::size_t at = doc_.Find(U"\r\n"); at != RichText::npos && at + 1 < p;
       at = doc_.Find(U"\r\n", at + 2)) {
    ++line;
  }
  return line;
}

void MemoryEditor::ScrollLines(int lines) {
  first_visible_ += lines;
  ClampScroll();
}

// Counts breaks only as far as the first visible line: an edit of a long
// article scrolled to its top costs nothing here.
void MemoryEditor::ClampScroll() {
  if (first_visible_ <= 0) {
    first_visible_ = 0;
    return;
  }
  int line = 0;
  for (std::size_t at = doc_.Find(U"\r\n"); at != RichText::npos && line < first_visible_;
       at = doc_.Find(U"\r\n", at + 2)) {
    ++line;
  }
  // The limit is the number of breaks: with two breaks, a first line of 5 becomes 2.
  first_visible_ = line;
}

// ---- Storage and display

void MemoryEditor::SaveToStream(std::ostream& out) const { out << WriteRtf(doc_); }

void MemoryEditor::LoadFromStream(std::istream& in) {
  // Read in blocks through the buffer, not a character at a time.
  std::ostringstream bytes;
  // An empty stream only sets the fail state of `bytes`; the string taken from it is then empty.
  bytes << in.rdbuf();
  LoadContent(std::move(bytes).str());
}

// Loading replaces everything without a protection query, and raises both events even when the
// content is the same as before.
void MemoryEditor::LoadContent(const std::string& content) {
  const RichText before = Before(0, static_cast<int>(doc_.Size()));
  doc_ = ReadRtf(content, EmptyControlFormat());
  Reported(0, before, static_cast<int>(doc_.Size()));
  sel_start_ = 0;
  sel_length_ = 0;
  typing_format_.reset();
  ClampScroll();
  Notify(true, true);
}

void MemoryEditor::ResumeRedraw() {
  // Suspensions nest, so each needs its own resume; a surplus resume is ignored.
  if (redraw_suspended_ > 0) --redraw_suspended_;
}

// ---- The user's side

void MemoryEditor::UserEdit(int start, int end, std::u32string_view text) {
  // Only edits made through the user's keys stop here; program calls such as SetSelText go
  // straight to Edit.
  if (read_only_) return;
  Edit(start, end, text, InsertionFormat(), static_cast<int>(text.size()));
}

void MemoryEditor::TypeText(const std::string& text, ShiftState shift) {
  for (char32_t c : spin::ToUtf32(text)) {
    // CR LF types one Return, from its CR; a lone LF types nothing.
    if (c == '\n') continue;
    if (c == '\r') {
      PressKey(keys::kReturn, shift);
      continue;
    }
    // Letters report their capital as the key code, as desktop keys do.
    int key = static_cast<int>(spin::UpperCase(c));
    // Kept apart because the handler may change `key`. OnKeyUp gets the original code even when
    // the key was stopped.
    const int code = key;
    if (OnKeyDown) OnKeyDown(key, shift);
    if (key != 0) {
      char32_t ch = c;
      if (OnKeyPress) OnKeyPress(ch);
      // The handler may have put another character in `ch`, and that one is inserted. The
      // selection is read only now, since handlers may have moved it.
      if (ch != 0) UserEdit(sel_start_, sel_start_ + sel_length_, std::u32string(1, ch));
    }
    int up = code;
    if (OnKeyUp) OnKeyUp(up, shift);
  }
}

void MemoryEditor::PressKey(int key, ShiftState shift) {
  const int code = key;
  if (OnKeyDown) OnKeyDown(key, shift);
  // Read after OnKeyDown, whose handler may have edited the text or moved the selection. It may
  // also have changed `key`, and the switch acts on the new value.
  const int size = static_cast<int>(doc_.Size());
  const int start = sel_start_;
  const int end = sel_start_ + sel_length_;
  // Width of the character before / after the caret: a line break is one unit.
  auto breakAt = [&](int p) { return p >= 0 && doc_.Holds(static_cast<std::size_t>(p), U"\r\n"); };
  auto before = [&](int p) { return breakAt(p - 2) ? 2 : 1; };
  auto after = [&](int p) { return breakAt(p) ? 2 : 1; };
  switch (key) {
    case keys::kBack: {
      char32_t ch = '\b';
      if (OnKeyPress) OnKeyPress(ch);
      if (ch == 0) break;
      // The press handler may have moved the selection: read it again.
      const int from = sel_start_;
      const int to = sel_start_ + sel_length_;
      if (to > from) {
        UserEdit(from, to, U"");
      } else if (from > 0) {
        // With the caret at 3 in "a\r\n", this removes positions 1 and 2 together, never half a
        // break.
        UserEdit(from - before(from), from, U"");
      }
      break;
    }
    case keys::kReturn: {
      char32_t ch = '\r';
      if (OnKeyPress) OnKeyPress(ch);
      if (ch != 0) UserEdit(sel_start_, sel_start_ + sel_length_, U"\r\n");
      break;
    }
    // Raises no OnKeyPress, so the positions read above still hold.
    case keys::kDelete:
      if (end > start) {
        UserEdit(start, end, U"");
      } else if (start < size) {
        UserEdit(start, start + after(start), U"");
      }
      break;
    case keys::kLeft:
      // With a selection the arrow keys only collapse it, Left to its start and Right to its end,
      // without moving a further step.
      SetSelection(end > start ? start : std::max(0, start - before(start)), 0, true);
      break;
    case keys::kRight:
      SetSelection(end > start ? end : std::min(size, start + after(start)), 0, true);
      break;
    case keys::kHome:
      SetSelection(LineStart(LineFromChar(start)), 0, true);
      break;
    case keys::kEnd: {
      // Looks from the start of the line where the selection ends; Home uses the line where it
      // starts. A last line without a break ends at the text's end.
      const std::size_t br =
          doc_.Find(U"\r\n", static_cast<std::size_t>(LineStart(LineFromChar(end))));
      SetSelection(br == RichText::npos ? size : static_cast<int>(br), 0, true);
      break;
    }
    default:
      break;
  }
  int up = code;
  if (OnKeyUp) OnKeyUp(up, shift);
}

void MemoryEditor::MouseDown(const MouseEvent& event) {
  SetFocus();
  if (OnMouseDown) OnMouseDown(event);
  if (event.position >= 0) SetSelection(event.position, 0, true);
  // Taken from the selection, not the event, so it is already snapped out of a line break. For
  // position -1 it is the start of the selection that was there.
  drag_anchor_ = sel_start_;
}

void MemoryEditor::MouseMove(const MouseEvent& event) {
  const bool held = (event.shift & (kLeftButton | kRightButton | kMiddleButton)) != 0;
  if (held && drag_anchor_ >= 0 && event.position >= 0) {
    // Dragging may go backwards: from anchor 5 to position 2 the selection is start 2, length 3.
    // It is set before OnMouseMove, whose handler therefore sees the new selection.
    const int a = std::min(drag_anchor_, event.position);
    const int b = std::max(drag_anchor_, event.position);
    SetSelection(a, b - a, true);
  }
  if (OnMouseMove) OnMouseMove(event);
}

void MemoryEditor::MouseUp(const MouseEvent& event) {
  if (OnMouseUp) OnMouseUp(event);
  // Forgets the anchor, so moves select nothing until the next press.
  drag_anchor_ = -1;
}

}  // namespace app
