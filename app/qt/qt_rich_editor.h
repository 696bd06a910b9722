// QtRichEditor: the editor contract over a Qt text view.
//
// The document, its formats, the selection and every contract rule live in
// a MemoryEditor, the same model the headless tests run on, so both
// implementations answer the conformance suite alike. The EditorView
// (a QPlainTextEdit) shows that model: after every change the editor redraws the
// view (queued, so a burst of program edits draws once) and puts the view's
// selection in place; the user's caret moves and selections are read back
// from the view, and the user's edits (typing, Backspace, Delete, Enter,
// paste, cut, undo) are turned into contract edits, so protection, typing
// formats and events behave exactly as for program edits.
//
// A large document of many formats is drawn as one text in its commonest
// format, its other formats given to ranges: those of its start (the part
// a freshly loaded article shows) at once, the others in slices of a few
// milliseconds from the event loop, so the window paints and answers
// meanwhile; any change of the document gives the rest first.
//
// The model reports the range each change touched; the view is patched in
// that range only (the union of the ranges since the last drawing, in one
// cursor edit), and the undo history keeps the replaced characters of each
// change, not copies of the document, so an edit costs the same in an
// article of any length.
//
// Positions: the model counts characters (code points) and a line break as
// CR LF (two); the view counts UTF-16 units (two for a character beyond the
// Basic Multilingual Plane) and a line break as one paragraph separator.
// viewPosition/modelPosition map between them through an index of the
// characters that differ (app::ViewPositionIndex), so no position the
// contract hands out ever falls inside a surrogate pair.
//
// The editor creates its view as a child of `parent`; Qt owns the widget.
// Destroy the editor before the widget or together with the window.
#pragma once

#include <QList>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/memory_editor.h"
#include "app/qt/editor_view.h"
#include "app/rich_editor.h"
#include "app/rich_text.h"
#include "app/view_position_index.h"

namespace brakvel::qt {

class QtRichEditor : public app::RichEditor {
 public:
  explicit QtRichEditor(QWidget* parent = nullptr);
  ~QtRichEditor() override;

  EditorView* view() const { return view_; }
  // Raised in every change of the text or its formats, before OnChange:
  // `removed` characters from `start` were replaced by `inserted` ones.
  std::function<void(int start, int removed, int inserted)> OnEdit;
  // Ctrl+Z undoes the user's edits and Ctrl+Y or Ctrl+Shift+Z redoes them
  // (the article editor only).
  void setUndoEnabled(bool on) { undoEnabled_ = on; }
  void undo() { userUndo(); }
  void redo() { userRedo(); }
  bool canUndo() const;
  bool canRedo() const { return undoEnabled_ && !redo_.empty(); }
  // The view's zoom in percent of the document's sizes: every size is shown
  // scaled, none is changed in the document (or in what it saves).
  void setZoom(int percent);
  int zoom() const { return zoom_; }
  static constexpr int kMinZoom = 50;
  static constexpr int kMaxZoom = 300;
  // Loading a document of at least `minChars` characters draws it at once,
  // in slices, telling `progress` (characters drawn, all of them) before
  // each; when it answers false the previous document comes back (drawn
  // whole, without progress) and LoadFromString throws app::LoadCancelled.
  // `progress` may run the event loop, but no user input for this editor.
  using LoadProgress = std::function<bool(int done, int total)>;
  void setLoadProgress(int minChars, LoadProgress progress) {
    loadProgressChars_ = minChars;
    loadProgress_ = std::move(progress);
  }
  // Draws pending changes into the view now (formats deferred by a large
  // drawing still follow in slices).
  void flush();
  // Whether formats of a large drawing are still being given to the view.
  bool formatsPending() const { return pendingNext_ < pendingFormats_.size(); }
  // Marks drawn over the text beside the selection (the status line's
  // underlines); their cursors follow the view's edits.
  void setMarks(const QList<QTextEdit::ExtraSelection>& marks);

  // ---- The contract
  std::string Text() const override { return model_.Text(); }
  int TextLength() const override { return model_.TextLength(); }
  std::string TextRange(int start, int length) const override {
    return model_.TextRange(start, length);
  }
  void SetText(const std::string& text) override;
  void Clear() override;
  int SelStart() const override { return model_.SelStart(); }
  int SelLength() const override { return model_.SelLength(); }
  void SetSelStart(int start) override;
  void SetSelLength(int length) override;
  std::string SelText() const override { return model_.SelText(); }
  void SetSelText(const std::string& text) override;
  void SelectAll() override;
  void ClearSelection() override;
  void SetClipboard(app::Clipboard* clipboard) override { model_.SetClipboard(clipboard); }
  void CutToClipboard() override;
  void CopyToClipboard() override { model_.CopyToClipboard(); }
  void PasteFromClipboard() override;
  int LineCount() const override { return model_.LineCount(); }
  std::string Line(int index) const override { return model_.Line(index); }
  void AppendLine(const std::string& line) override;
  void InsertLine(int index, const std::string& line) override;
  std::string LinesText() const override { return model_.LinesText(); }
  app::CharFormat SelFormat() const override { return model_.SelFormat(); }
  void SetSelFormat(const app::CharFormat& format) override;
  void SetSelColor(app::Color color) override;
  void SetSelSize(int points) override;
  void SetSelFontName(const std::string& name) override;
  void SetSelBold(bool on) override;
  void SetSelItalic(bool on) override;
  void SetSelUnderline(bool on) override;
  void SetSelProtected(bool on) override;
  void SetSelHighlight(app::Color color) override;
  app::CharFormat DefaultFormat() const override { return model_.DefaultFormat(); }
  void SetDefaultFormat(const app::CharFormat& format) override;
  int FindText(const std::string& text, int start, int length) const override {
    return model_.FindText(text, start, length);
  }
  int LineFromChar(int position) const override { return model_.LineFromChar(position); }
  int FirstVisibleLine() const override;
  void ScrollLines(int lines) override;
  void SaveToStream(std::ostream& out) const override { model_.SaveToStream(out); }
  void LoadFromStream(std::istream& in) override;
  void LoadFromString(const std::string& content) override;
  void BeginUndoStep(std::function<void()> undone, std::function<void()> redone) override;
  void SuspendRedraw() override;
  void ResumeRedraw() override;
  bool HideSelection() const override { return model_.HideSelection(); }
  void SetHideSelection(bool on) override;
  app::ScrollBars GetScrollBars() const override { return model_.GetScrollBars(); }
  void SetScrollBars(app::ScrollBars bars) override;
  bool ReadOnly() const override { return model_.ReadOnly(); }
  void SetReadOnly(bool on) override { model_.SetReadOnly(on); }
  void SetFocus() override;
  bool Focused() const override;

  // ---- Position mapping (valid once the view is drawn)
  int viewPosition(int modelPosition) const;
  // The same for many positions, given in increasing order, in one pass over the text.
  std::vector<int> viewPositions(const std::vector<int>& modelPositions) const;
  int modelPosition(int viewPosition) const;

 private:
  friend class EditorView;

  // The user's input, from the view.
  bool userKeyDown(QKeyEvent* event);  // false: the view handles the key
  void userKeyUp(QKeyEvent* event);
  void userInsert(const QString& text);
  void userDelete(bool forward);
  void userPaste();
  void userCut();
  void userUndo();
  void userRedo();
  void userMouse(QMouseEvent* event, int kind);
  void viewSelectionChanged();
  void focusChanged();
  void showSelection();
  void showExtras();

  void changed();
  void scheduleFlush();
  void render();
  void renderAll(const LoadProgress& progress = {});
  void renderPatch();
  void documentChanged(int start, const app::RichText& before, int inserted);

  // A format the view still has to give the model's characters start .. end.
  struct PendingFormat {
    int start;
    int end;
    QTextCharFormat format;
  };
  // Types the model's characters start .. end at `c`; returns the formats
  // still to give to ranges of them.
  std::vector<PendingFormat> insertRuns(QTextCursor& c, std::size_t start, std::size_t end);
  // Gives the view `formats`; of a drawing of many runs, only those of the
  // characters the view shows first (from line `top`, where it is scrolled
  // to, on), the others in slices (deferred).
  void giveFormats(std::vector<PendingFormat> formats, bool mayDefer, int top);
  // Gives the deferred formats, for `budgetMs` milliseconds (all with -1).
  void giveDeferred(int budgetMs);
  void pushUndo(bool typing);
  void dropEmptySteps();

  // One change of the document as the model reported it: `inserted`
  // characters from `start` replaced `before`.
  struct Change {
    int start;
    app::RichText before;
    int inserted;
  };
  // A step to go back (or forward) over: the changes made since the state
  // it returns to, and the selection of that state; `undone` and `redone`
  // are the callers' hooks of a program step (BeginUndoStep).
  struct Step {
    std::vector<Change> changes;
    int start = 0;
    int length = 0;
    std::function<void()> undone;
    std::function<void()> redone;
  };
  Step stepHistory(std::vector<Step>& from, std::vector<Step>& to);

  app::MemoryEditor model_;
  app::ViewPositionIndex index_;  // of the model's text
  QPointer<EditorView> view_;
  bool textDirty_ = true;
  bool selectionDirty_ = true;
  // What the view lacks: everything, or the model's characters between the
  // first `patchStart_` and the last `patchTail_`, which it shows already.
  bool renderAll_ = true;
  bool patchPending_ = false;
  int patchStart_ = 0;
  int patchTail_ = 0;
  std::vector<PendingFormat> pendingFormats_;  // deferred, given up to pendingNext_
  std::size_t pendingNext_ = 0;
  QTimer formatTimer_;
  QList<QTextEdit::ExtraSelection> marks_;
  QList<QTextEdit::ExtraSelection> behind_;  // the selection drawn behind the text
  bool extrasShown_ = false;                 // the view shows marks or a selection behind the text
  bool flushQueued_ = false;
  bool syncing_ = false;  // the view is being updated from the model
  bool muteSelection_ = false;
  int suspended_ = 0;
  bool undoEnabled_ = false;
  int zoom_ = 100;
  int loadProgressChars_ = 0;
  bool loading_ = false;  // a long load is being drawn
  LoadProgress loadProgress_;
  bool typingRun_ = false;  // the last undo step was typing; extend it
  // Changes go onto the newest step of both histories (a new step empties
  // the redo history), so each step always leads back from the current
  // text; while a step is being gone over, its opposite is recorded here.
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  Step* replaying_ = nullptr;
};

}  // namespace brakvel::qt
