// RichEditor: what the workspace needs of a rich-text editor control.
//
// The workspace drives four editors (article, synonym view, result view and
// variation panel) through this class only, so the same handlers run over the
// headless MemoryEditor in tests and over the Qt adapter in the program. One
// conformance suite (rich_editor_conformance.h) pins the behaviour below for
// every implementation.
//
// Text and positions. Text goes in and out as UTF-8. Positions count
// characters, that is Unicode code points: a letter with a combining accent is
// two, an emoji beyond the Basic Multilingual Plane one (an implementation
// over UTF-16 converts). Every line break is CR LF and counts as two
// positions; selection positions are 0-based, so the N-th character of the
// text (from 0) is at selection position N. Text handed in with a lone CR or
// LF gets CR LF in its place.
// A position that falls between the CR and the LF of a break is moved before
// the break when it starts a selection and after it when it ends one.
//
// Formats. Every character (line breaks included) carries a CharFormat.
// Reading the selection's format reports its first character; with an empty
// selection it reports the typing format: the format given to the caret since
// it last moved, else the character before the caret, else the one after it,
// else (empty control) the default format. Text put in by an edit takes the
// format of the selection's start that way, except the protected flag, which
// new text gets only when it was given to the caret explicitly. SetText, Clear
// and loading plain text give the whole text the typing format of an empty
// control (normally the default format).
//
// Protection. An edit whose range holds a protected character, or an insertion
// between two protected characters, first asks OnProtectChange; without a
// handler, or when it answers false, the edit is dropped. This holds for the
// program's edits (SetText, Clear, SetSelText, lines) as well as the user's.
// Format changes and loading a document never ask.
//
// Events. Handlers are plain std::function members, assigned by the owner of
// the editor; an empty one is not called. OnChange follows every change of the
// text (not of formats) and every load, OnSelectionChange every change of the
// selection, of the text and every load, both for the program's changes too;
// OnChange comes first. A mouse press raises OnMouseDown before the selection change the
// press causes. Handlers may change the editor again; those changes raise
// their own events.
//
// Not thread-safe: the user-interface thread owns every editor.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace app {

// A colour as 0x00BBGGRR (red in the low byte), the layout of the desktop's
// colour values, so that RGB(0, 0, 255) is 0x00FF0000.
using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr Color kBlack = Rgb(0, 0, 0);
// The highlight colour of characters without background highlighting.
constexpr Color kNoHighlight = 0xFFFFFFFFu;

// The format of one character.
struct CharFormat {
  std::string fontName = "Arial";
  int size = 10;  // points
  Color color = kBlack;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool protect = false;
  Color highlight = kNoHighlight;  // background colour

  bool operator==(const CharFormat&) const = default;
};

// For messages and test output: name, size, colours and styles.
std::ostream& operator<<(std::ostream& out, const CharFormat& format);

// The plain-text clipboard that cut, copy and paste go through.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// Modifier keys and mouse buttons held during an event (bit set).
using ShiftState = unsigned;
constexpr ShiftState kShift = 1;
constexpr ShiftState kAlt = 2;
constexpr ShiftState kCtrl = 4;
constexpr ShiftState kLeftButton = 8;
constexpr ShiftState kRightButton = 16;
constexpr ShiftState kMiddleButton = 32;

// Key codes of OnKeyDown and OnKeyUp: the desktop's virtual-key codes;
// letters and digits are their upper-case ASCII codes.
namespace keys {
constexpr int kBack = 0x08;
constexpr int kTab = 0x09;
constexpr int kReturn = 0x0D;
constexpr int kShiftKey = 0x10;
constexpr int kControl = 0x11;
constexpr int kMenu = 0x12;  // ALT
constexpr int kEscape = 0x1B;
constexpr int kSpace = 0x20;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kDelete = 0x2E;
constexpr int kF3 = 0x72;
}  // namespace keys

enum class MouseButton { kLeft, kRight, kMiddle };

struct MouseEvent {
  MouseButton button = MouseButton::kLeft;  // meaningful for press and release
  ShiftState shift = 0;
  int x = 0;  // pixels in the control
  int y = 0;
  int position = -1;  // text position under the pointer, -1 when none
};

enum class ScrollBars { kNone, kHorizontal, kVertical, kBoth };

// Raised when a file cannot be opened for reading or writing.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A load the writer cancelled (RichEditor::LoadFromString).
class LoadCancelled : public std::runtime_error {
 public:
  LoadCancelled() : std::runtime_error("the load was cancelled") {}
};

class RichEditor {
 public:
  RichEditor() = default;
  RichEditor(const RichEditor&) = delete;
  RichEditor& operator=(const RichEditor&) = delete;
  virtual ~RichEditor() = default;

  // ---- Text
  virtual std::string Text() const = 0;
  // The number of positions of the text.
  virtual int TextLength() const = 0;
  // The characters start .. start + length that lie in the text, as UTF-8:
  // a handler that needs the text around the caret reads only that.
  virtual std::string TextRange(int start, int length) const = 0;
  // Replaces the whole content; the selection becomes (0, 0).
  virtual void SetText(const std::string& text) = 0;
  virtual void Clear() = 0;

  // ---- Selection
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  // Collapses the selection at `start` (clamped to the text).
  virtual void SetSelStart(int start) = 0;
  // Selects `length` positions from the selection start (clamped).
  virtual void SetSelLength(int length) = 0;
  virtual std::string SelText() const = 0;
  // Replaces the selection; the caret ends after the new text.
  virtual void SetSelText(const std::string& text) = 0;
  virtual void SelectAll() = 0;
  // Deletes the selected text.
  virtual void ClearSelection() = 0;
  // Cut, copy and paste use the clipboard given here; without one they do
  // nothing. The clipboard must outlive the editor or be replaced first.
  virtual void SetClipboard(Clipboard* clipboard) = 0;
  virtual void CutToClipboard() = 0;
  virtual void CopyToClipboard() = 0;
  virtual void PasteFromClipboard() = 0;

  // Setting start then length.
  void Select(int start, int length) {
    SetSelStart(start);
    SetSelLength(length);
  }

  // ---- Lines: the text split at line breaks; a final line break starts no
  // further line, so "a" CR LF has one line and an empty control none.
  virtual int LineCount() const = 0;
  // Line `index` without its line break; "" outside 0 .. LineCount() - 1
  // (so line 0 of an empty control reads as the empty text).
  virtual std::string Line(int index) const = 0;
  // Adds `line` as the new last line; the caret ends after it.
  virtual void AppendLine(const std::string& line) = 0;
  // Inserts `line` before line `index` (0 .. LineCount(); LineCount() appends);
  // the caret ends after the inserted line and its break.
  virtual void InsertLine(int index, const std::string& line) = 0;
  // Every line followed by a line break.
  virtual std::string LinesText() const = 0;

  // ---- Character format of the selection (see the header comment). With an
  // empty selection the setters change the typing format at the caret.
  virtual CharFormat SelFormat() const = 0;
  virtual void SetSelFormat(const CharFormat& format) = 0;
  virtual void SetSelColor(Color color) = 0;
  virtual void SetSelSize(int points) = 0;
  virtual void SetSelFontName(const std::string& name) = 0;
  virtual void SetSelBold(bool on) = 0;
  virtual void SetSelItalic(bool on) = 0;
  virtual void SetSelUnderline(bool on) = 0;
  virtual void SetSelProtected(bool on) = 0;
  // kNoHighlight removes the background colour.
  virtual void SetSelHighlight(Color color) = 0;

  Color SelColor() const { return SelFormat().color; }
  int SelSize() const { return SelFormat().size; }

  // The format of text typed into an empty control.
  virtual CharFormat DefaultFormat() const = 0;
  virtual void SetDefaultFormat(const CharFormat& format) = 0;

  // ---- Finding
  // The first position >= start of `text`, compared without regard to case
  // (Unicode simple case folding), whose match lies within start .. start + length;
  // a negative length searches to the end. -1 when there is none or `text`
  // is empty.
  virtual int FindText(const std::string& text, int start, int length) const = 0;
  // The 0-based line that holds selection position `position` (clamped).
  virtual int LineFromChar(int position) const = 0;

  // ---- Scrolling
  virtual int FirstVisibleLine() const = 0;
  // Scrolls by `lines` (negative: up), within the text.
  virtual void ScrollLines(int lines) = 0;

  // ---- Storage. Saving writes RTF; loading reads RTF, and any other content
  // as plain text. Loading replaces the content, selects (0, 0) and raises the
  // change events.
  virtual void SaveToStream(std::ostream& out) const = 0;
  virtual void LoadFromStream(std::istream& in) = 0;
  // Throw EFileError "Cannot create file "<path>"" / "Cannot open file "<path>"".
  void SaveToFile(const std::string& path) const;
  void LoadFromFile(const std::string& path);
  std::string SaveToString() const;
  // The same as loading a stream of `content`; an editor that can read the
  // string in place (without a stream's copy) does so. An editor that lets
  // the writer cancel a long load throws LoadCancelled, its content,
  // formats and selection as they were before.
  virtual void LoadFromString(const std::string& content);

  // ---- Undo history. An editor that keeps the user's undo history (the
  // article editor of the program) takes a step here: undoing it brings back
  // the text, formats and selection as they are now, then calls `undone`;
  // redoing it brings back the text as it was when undone, then calls
  // `redone`. The program's edits that follow, up to the user's next edit,
  // are that one step. Editors without a history ignore the call.
  virtual void BeginUndoStep(std::function<void()> undone, std::function<void()> redone) {
    (void)undone;
    (void)redone;
  }

  // ---- Display
  // Redrawing is suspended while more SuspendRedraw than ResumeRedraw calls
  // were made.
  virtual void SuspendRedraw() = 0;
  virtual void ResumeRedraw() = 0;
  // On: the selection is not shown while the control lacks the focus.
  virtual bool HideSelection() const = 0;
  virtual void SetHideSelection(bool on) = 0;
  virtual ScrollBars GetScrollBars() const = 0;
  virtual void SetScrollBars(ScrollBars bars) = 0;
  // Read-only stops the user's edits, not the program's.
  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool on) = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;

  // ---- Events
  std::function<void()> OnChange;
  std::function<void()> OnSelectionChange;
  // Setting `key` to 0 discards the key.
  std::function<void(int& key, ShiftState shift)> OnKeyDown;
  // The typed character; setting it to 0 discards it.
  std::function<void(char32_t& key)> OnKeyPress;
  std::function<void(int& key, ShiftState shift)> OnKeyUp;
  std::function<void(const MouseEvent& event)> OnMouseDown;
  std::function<void(const MouseEvent& event)> OnMouseMove;
  std::function<void(const MouseEvent& event)> OnMouseUp;
  // Asked before an edit of start .. end (end exclusive) touches protected
  // text; true allows the edit.
  std::function<bool(int start, int end)> OnProtectChange;
};

}  // namespace app
