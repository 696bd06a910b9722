// MemoryEditor: the headless implementation of RichEditor.
//
// Holds its document in a RichText and behaves as the contract in
// rich_editor.h describes, events included, so the workspace's handlers run
// over it in tests and tools exactly as over the desktop control. Beside the
// contract it offers the user's side of a control for tests: typing, keys and
// mouse actions raise the events a desktop control raises, in the same order,
// and respect the read-only switch and protection.
//
// Focus is shared through a FocusDomain: of all editors (and anything else)
// in one domain, at most one holds the focus. The domain must outlive its
// editors; an editor created without one has a domain of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/rich_editor.h"
#include "app/rich_text.h"

namespace app {

// Who holds the input focus among the members of one window.
class FocusDomain {
 public:
  void Give(const void* owner) { owner_ = owner; }
  const void* Owner() const { return owner_; }

 private:
  const void* owner_ = nullptr;
};

class MemoryEditor : public RichEditor {
 public:
  explicit MemoryEditor(FocusDomain* focus = nullptr);

  // The contract.
  std::string Text() const override { return doc_.Text(); }
  int TextLength() const override { return static_cast<int>(doc_.Size()); }
  std::string TextRange(int start, int length) const override;
  void SetText(const std::string& text) override;
  void Clear() override { SetText(""); }

  int SelStart() const override { return sel_start_; }
  int SelLength() const override { return sel_length_; }
  void SetSelStart(int start) override;
  void SetSelLength(int length) override;
  std::string SelText() const override;
  void SetSelText(const std::string& text) override;
  void SelectAll() override;
  void ClearSelection() override { SetSelText(""); }
  void SetClipboard(Clipboard* clipboard) override { clipboard_ = clipboard; }
  void CutToClipboard() override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;

  int LineCount() const override;
  std::string Line(int index) const override;
  void AppendLine(const std::string& line) override;
  void InsertLine(int index, const std::string& line) override;
  std::string LinesText() const override;

  CharFormat SelFormat() const override;
  void SetSelFormat(const CharFormat& format) override;
  void SetSelColor(Color color) override;
  void SetSelSize(int points) override;
  void SetSelFontName(const std::string& name) override;
  void SetSelBold(bool on) override;
  void SetSelItalic(bool on) override;
  void SetSelUnderline(bool on) override;
  void SetSelProtected(bool on) override;
  void SetSelHighlight(Color color) override;
  CharFormat DefaultFormat() const override { return default_format_; }
  void SetDefaultFormat(const CharFormat& format) override { default_format_ = format; }

  int FindText(const std::string& text, int start, int length) const override;
  int LineFromChar(int position) const override;
  int FirstVisibleLine() const override { return first_visible_; }
  void ScrollLines(int lines) override;

  void SaveToStream(std::ostream& out) const override;
  void LoadFromStream(std::istream& in) override;
  // What LoadFromStream does with the stream's bytes, for an adapter that
  // has them in a string already.
  void LoadContent(const std::string& content);

  void SuspendRedraw() override { ++redraw_suspended_; }
  void ResumeRedraw() override;
  bool HideSelection() const override { return hide_selection_; }
  void SetHideSelection(bool on) override { hide_selection_ = on; }
  ScrollBars GetScrollBars() const override { return scroll_bars_; }
  void SetScrollBars(ScrollBars bars) override { scroll_bars_ = bars; }
  bool ReadOnly() const override { return read_only_; }
  void SetReadOnly(bool on) override { read_only_ = on; }
  void SetFocus() override { focus_->Give(this); }
  bool Focused() const override { return focus_->Owner() == this; }

  // ---- Beside the contract: reports of what changed, for a view that
  // redraws only that and an undo history that keeps only that. Raised after
  // every change of the document, of its text or its formats, before the
  // contract's events: `before.Size()` characters from `start` were replaced
  // by `inserted` ones (as many for a change of formats); `before` holds the
  // replaced characters with their formats.
  std::function<void(int start, const RichText& before, int inserted)> OnDocumentChange;
  // Puts `piece` in place of `length` characters from `start`, formats and
  // all, without asking about protection and without the contract's events
  // (OnDocumentChange is raised); the selection becomes (0, 0).
  void Restore(int start, int length, const RichText& piece);
  // The contract's events of a load, raised once after a series of Restore calls.
  void RaiseRestored() { Notify(true, true); }

  // Inspection for tests.
  const RichText& Document() const { return doc_; }
  bool RedrawSuspended() const { return redraw_suspended_ > 0; }

  // The user's side. `text` is UTF-8. A typed character raises OnKeyDown (its
  // key code: the capital of a letter, of any script),
  // OnKeyPress, the edit, then OnKeyUp; a handler that sets the key to 0
  // stops it. '\r' types a line break.
  void TypeText(const std::string& text, ShiftState shift = 0);
  // Keys that edit or move: Back, Delete, Return, Left, Right, Home, End;
  // any other key raises its events only.
  void PressKey(int key, ShiftState shift = 0);
  // A press takes the focus, raises OnMouseDown, then puts the caret at
  // event.position (when it is not -1); moves with a button held extend the
  // selection from there; a release raises OnMouseUp.
  void MouseDown(const MouseEvent& event);
  void MouseMove(const MouseEvent& event);
  void MouseUp(const MouseEvent& event);

 private:
  // Replaces start .. end by `text` in `format`, after the protect query;
  // the caret ends at start + caret_offset. False when the edit was refused.
  bool Edit(int start, int end, std::u32string_view text, const CharFormat& format,
            int caret_offset);
  bool AllowedByProtection(int start, int end) const;
  // The format new text at the selection takes.
  CharFormat InsertionFormat() const;
  CharFormat EmptyControlFormat() const;
  void SetSelection(int start, int length, bool notify);
  void ChangeSelFormat(const std::function<void(CharFormat&)>& change);
  void UserEdit(int start, int end, std::u32string_view text);
  // Whether `position` falls between the CR and the LF of a line break.
  bool InsideBreak(int position) const;
  int SnapBack(int position) const;
  int SnapForward(int position) const;
  int LineStart(int index) const;
  void ClampScroll();
  void Notify(bool text_changed, bool selection_changed);
  // The document's characters start .. start + length, when someone listens for changes.
  RichText Before(int start, int length) const;
  void Reported(int start, const RichText& before, int inserted);

  FocusDomain own_focus_;
  FocusDomain* focus_;
  RichText doc_;
  int sel_start_ = 0;
  int sel_length_ = 0;
  // The format given to the caret since it last moved.
  std::optional<CharFormat> typing_format_;
  CharFormat default_format_;
  Clipboard* clipboard_ = nullptr;
  int first_visible_ = 0;
  int redraw_suspended_ = 0;
  bool hide_selection_ = true;
  ScrollBars scroll_bars_ = ScrollBars::kNone;
  bool read_only_ = false;
  int drag_anchor_ = -1;
};

}  // namespace app
