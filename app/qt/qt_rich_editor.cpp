#include "app/qt/qt_rich_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "app/qt/key_codes.h"

namespace brakvel::qt {
namespace {

constexpr int kUndoDepth = 200;

// Ctrl+Y and Ctrl+Shift+Z redo on every desktop, whatever the platform's
// own redo key is.
bool isRedoKey(const QKeyEvent* event) {
  const QKeyCombination k = event->keyCombination();
  return k == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
         k == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

QColor toQColor(app::Color c) { return QColor(app::RedOf(c), app::GreenOf(c), app::BlueOf(c)); }

QTextCharFormat toQt(const app::CharFormat& f) {
  QTextCharFormat q;
  q.setFontFamilies({QString::fromStdString(f.fontName)});
  q.setFontPointSize(f.size > 0 ? f.size : 10);
  q.setForeground(toQColor(f.color));
  q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.italic);
  q.setFontUnderline(f.underline);
  if (f.highlight != app::kNoHighlight) q.setBackground(toQColor(f.highlight));
  return q;
}

}  // namespace

QtRichEditor::QtRichEditor(QWidget* parent) : view_(new EditorView(*this, parent)) {
  view_->setUndoRedoEnabled(false);
  view_->setAcceptRichText(false);
  view_->setTabChangesFocus(true);
  view_->setFrameShape(QFrame::NoFrame);
  model_.OnChange = [this] {
    textDirty_ = true;
    scheduleFlush();
    if (OnChange) OnChange();
  };
  model_.OnSelectionChange = [this] {
    selectionDirty_ = true;
    scheduleFlush();
    if (!muteSelection_ && OnSelectionChange) OnSelectionChange();
  };
  model_.OnProtectChange = [this](int start, int end) {
    return OnProtectChange ? OnProtectChange(start, end) : false;
  };
  QObject::connect(view_, &QTextEdit::cursorPositionChanged, view_,
                   [this] { viewSelectionChanged(); });
  QObject::connect(view_, &QTextEdit::selectionChanged, view_, [this] { viewSelectionChanged(); });
  // The view only ever shows the model: should anything edit its document
  // behind the editor's back, the model is drawn again.
  QObject::connect(view_->document(), &QTextDocument::contentsChanged, view_, [this] {
    if (syncing_) return;
    textDirty_ = true;
    scheduleFlush();
  });
  view_->setAcceptDrops(false);
  SetHideSelection(model_.HideSelection());
  flush();
}

QtRichEditor::~QtRichEditor() {
  if (view_) {
    QObject::disconnect(view_, nullptr, view_, nullptr);
    view_->detach();
    if (!view_->parent()) delete view_;  // a view of its own: ours to end
  }
}

// ---- Drawing the model into the view

void QtRichEditor::changed() {
  textDirty_ = true;
  scheduleFlush();
}

void QtRichEditor::scheduleFlush() {
  if (flushQueued_ || !view_) return;
  flushQueued_ = true;
  QTimer::singleShot(0, view_, [this] {
    flushQueued_ = false;
    if (suspended_ == 0) flush();
  });
}

void QtRichEditor::flush() {
  if (!view_) return;
  if (textDirty_) render();
  if (textDirty_ || selectionDirty_) showSelection();
  textDirty_ = false;
  selectionDirty_ = false;
}

// With the focus the view's own selection shows the model's. Without it, the
// view's selection would paint the inactive colours over the characters' own
// (a group the writer is building in the variation panel would lose its
// colour), so the view keeps only the caret at the selection's end and, unless
// the selection is hidden, draws the selection as a background behind the
// characters' own colours.
void QtRichEditor::showSelection() {
  syncing_ = true;
  QTextCursor c(view_->document());
  const int start = viewPosition(SelStart());
  const int end = viewPosition(SelStart() + SelLength());
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  QList<QTextEdit::ExtraSelection> behind;
  if (!Focused() && start != end) {
    if (!HideSelection()) {
      QTextEdit::ExtraSelection s;
      s.cursor = c;
      s.format.setBackground(view_->palette().brush(QPalette::Inactive, QPalette::Highlight));
      behind.append(s);
    }
    c.setPosition(end);
  }
  view_->setTextCursor(c);
  view_->setExtraSelections(behind);
  syncing_ = false;
}

void QtRichEditor::focusChanged() {
  if (textDirty_) return;  // the next flush shows the selection
  showSelection();
}

void QtRichEditor::render() {
  syncing_ = true;
  const app::RichText& doc = model_.Document();
  QTextDocument* d = view_->document();
  const int scroll = view_->verticalScrollBar()->value();
  QFont base(QString::fromStdString(model_.DefaultFormat().fontName));
  base.setPointSize(std::max(1, model_.DefaultFormat().size));
  d->setDefaultFont(base);
  d->clear();
  QTextCursor c(d);
  c.beginEditBlock();
  c.setCharFormat(toQt(model_.DefaultFormat()));
  const std::u32string& text = doc.Chars();
  for (const app::RichText::Run& run : doc.Runs()) {
    std::u32string piece;
    piece.reserve(run.length);
    for (std::size_t i = run.start; i < run.start + run.length; ++i) {
      if (text[i] != '\r') piece.push_back(text[i]);
    }
    c.insertText(QString::fromUcs4(piece.data(), static_cast<qsizetype>(piece.size())),
                 toQt(*run.format));
  }
  c.endEditBlock();
  view_->verticalScrollBar()->setValue(scroll);
  syncing_ = false;
}

namespace {

// The UTF-16 units a model character takes in the view: none for the CR of a
// line break (its LF is the paragraph separator), two beyond the Basic
// Multilingual Plane.
int ViewUnits(char32_t c) { return c == '\r' ? 0 : c >= 0x10000 ? 2 : 1; }

}  // namespace

int QtRichEditor::viewPosition(int modelPosition) const {
  const std::u32string& text = model_.Document().Chars();
  const int end = std::clamp(modelPosition, 0, static_cast<int>(text.size()));
  int units = 0;
  for (int i = 0; i < end; ++i) units += ViewUnits(text[static_cast<std::size_t>(i)]);
  return units;
}

std::vector<int> QtRichEditor::viewPositions(const std::vector<int>& modelPositions) const {
  const std::u32string& text = model_.Document().Chars();
  std::vector<int> positions;
  positions.reserve(modelPositions.size());
  int done = 0;
  int units = 0;  // view units before `done`
  for (int modelPosition : modelPositions) {
    const int end = std::clamp(modelPosition, done, static_cast<int>(text.size()));
    for (int i = done; i < end; ++i) units += ViewUnits(text[static_cast<std::size_t>(i)]);
    done = end;
    positions.push_back(units);
  }
  return positions;
}

// A view position inside a surrogate pair moves after the character.
int QtRichEditor::modelPosition(int viewPosition) const {
  const std::u32string& text = model_.Document().Chars();
  int units = 0;
  std::size_t i = 0;
  while (i < text.size() && units < viewPosition) units += ViewUnits(text[i++]);
  return static_cast<int>(i);
}

// ---- Program edits: the model changes, the view follows

void QtRichEditor::SetText(const std::string& text) {
  model_.SetText(text);
  changed();
}
void QtRichEditor::Clear() {
  model_.Clear();
  changed();
}
void QtRichEditor::SetSelStart(int start) { model_.SetSelStart(start); }
void QtRichEditor::SetSelLength(int length) { model_.SetSelLength(length); }
void QtRichEditor::SetSelText(const std::string& text) {
  model_.SetSelText(text);
  changed();
}
void QtRichEditor::SelectAll() { model_.SelectAll(); }
void QtRichEditor::ClearSelection() {
  model_.ClearSelection();
  changed();
}
void QtRichEditor::CutToClipboard() {
  model_.CutToClipboard();
  changed();
}
void QtRichEditor::PasteFromClipboard() {
  model_.PasteFromClipboard();
  changed();
}
void QtRichEditor::AppendLine(const std::string& line) {
  model_.AppendLine(line);
  changed();
}
void QtRichEditor::InsertLine(int index, const std::string& line) {
  model_.InsertLine(index, line);
  changed();
}
void QtRichEditor::SetSelFormat(const app::CharFormat& format) {
  model_.SetSelFormat(format);
  changed();
}
void QtRichEditor::SetSelColor(app::Color color) {
  model_.SetSelColor(color);
  changed();
}
void QtRichEditor::SetSelSize(int points) {
  model_.SetSelSize(points);
  changed();
}
void QtRichEditor::SetSelFontName(const std::string& name) {
  model_.SetSelFontName(name);
  changed();
}
void QtRichEditor::SetSelBold(bool on) {
  model_.SetSelBold(on);
  changed();
}
void QtRichEditor::SetSelItalic(bool on) {
  model_.SetSelItalic(on);
  changed();
}
void QtRichEditor::SetSelUnderline(bool on) {
  model_.SetSelUnderline(on);
  changed();
}
void QtRichEditor::SetSelProtected(bool on) {
  model_.SetSelProtected(on);
  changed();
}
void QtRichEditor::SetSelHighlight(app::Color color) {
  model_.SetSelHighlight(color);
  changed();
}
void QtRichEditor::SetDefaultFormat(const app::CharFormat& format) {
  model_.SetDefaultFormat(format);
  changed();
}
void QtRichEditor::LoadFromStream(std::istream& in) {
  model_.LoadFromStream(in);
  changed();
}

// ---- Display

int QtRichEditor::FirstVisibleLine() const {
  if (!view_) return model_.FirstVisibleLine();
  const_cast<QtRichEditor*>(this)->flush();
  // One pixel down: a block that ends exactly at the top edge is gone.
  return view_->cursorForPosition(QPoint(0, 1)).blockNumber();
}

void QtRichEditor::ScrollLines(int lines) {
  if (!view_) return;
  flush();
  QTextDocument* d = view_->document();
  const int target = std::clamp(FirstVisibleLine() + lines, 0, std::max(0, d->blockCount() - 1));
  const QRectF box = d->documentLayout()->blockBoundingRect(d->findBlockByNumber(target));
  view_->verticalScrollBar()->setValue(static_cast<int>(box.top()));
}

void QtRichEditor::SuspendRedraw() {
  model_.SuspendRedraw();
  if (suspended_++ == 0 && view_) view_->setUpdatesEnabled(false);
}

void QtRichEditor::ResumeRedraw() {
  model_.ResumeRedraw();
  if (suspended_ == 0) return;
  if (--suspended_ == 0 && view_) {
    flush();
    view_->setUpdatesEnabled(true);
  }
}

void QtRichEditor::SetHideSelection(bool on) {
  model_.SetHideSelection(on);
  if (!view_) return;
  // An unfocused view draws its selection in the inactive colours; hiding
  // it means drawing those like plain text.
  QPalette p = view_->palette();
  const QPalette defaults = view_->style()->standardPalette();
  p.setColor(QPalette::Inactive, QPalette::Highlight,
             on ? p.color(QPalette::Active, QPalette::Base)
                : defaults.color(QPalette::Inactive, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             on ? p.color(QPalette::Active, QPalette::Text)
                : defaults.color(QPalette::Inactive, QPalette::HighlightedText));
  view_->setPalette(p);
  focusChanged();
}

void QtRichEditor::SetScrollBars(app::ScrollBars bars) {
  model_.SetScrollBars(bars);
  if (!view_) return;
  const bool vertical = bars == app::ScrollBars::kVertical || bars == app::ScrollBars::kBoth;
  const bool horizontal = bars == app::ScrollBars::kHorizontal || bars == app::ScrollBars::kBoth;
  view_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  view_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void QtRichEditor::SetFocus() {
  model_.SetFocus();
  if (view_) view_->setFocus(Qt::OtherFocusReason);
}

bool QtRichEditor::Focused() const {
  if (!view_) return false;
  return view_->window()->focusWidget() == view_;
}

// ---- The user's input

void QtRichEditor::viewSelectionChanged() {
  if (syncing_ || !view_ || textDirty_) return;
  const QTextCursor c = view_->textCursor();
  const int start = modelPosition(c.selectionStart());
  const int end = modelPosition(c.selectionEnd());
  if (start == SelStart() && end - start == SelLength()) return;
  typingRun_ = false;
  muteSelection_ = true;
  model_.Select(start, end - start);
  muteSelection_ = false;
  selectionDirty_ = false;
  if (OnSelectionChange) OnSelectionChange();
}

void QtRichEditor::pushUndo(bool typing) {
  if (!undoEnabled_) return;
  if (typing && typingRun_) return;
  typingRun_ = typing;
  undo_.push_back(current());
  if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
  redo_.clear();  // a new edit ends the way forward
}

QtRichEditor::Snapshot QtRichEditor::current() const {
  return {model_.SaveToString(), SelStart(), SelLength(), {}, {}};
}

void QtRichEditor::BeginUndoStep(std::function<void()> undone, std::function<void()> redone) {
  if (!undoEnabled_) return;
  typingRun_ = false;
  pushUndo(false);
  undo_.back().undone = std::move(undone);
  undo_.back().redone = std::move(redone);
  typingRun_ = false;
}

void QtRichEditor::userInsert(const QString& text) {
  if (text.isEmpty() || ReadOnly()) return;
  pushUndo(text.size() == 1);
  SetSelText(text.toStdString());
}

void QtRichEditor::userDelete(bool forward) {
  if (ReadOnly()) return;
  pushUndo(false);
  if (SelLength() == 0) {
    // Take the character next to the caret; a line break goes whole.
    const std::u32string& text = model_.Document().Chars();
    const int caret = SelStart();
    int from = caret;
    int length = 0;
    if (forward && caret < static_cast<int>(text.size())) {
      length = text.compare(caret, 2, U"\r\n") == 0 ? 2 : 1;
    } else if (!forward && caret > 0) {
      length = caret >= 2 && text.compare(caret - 2, 2, U"\r\n") == 0 ? 2 : 1;
      from = caret - length;
    }
    if (length == 0) return;
    muteSelection_ = true;
    model_.Select(from, length);
    muteSelection_ = false;
    const std::string before = model_.Text();
    ClearSelection();
    if (model_.Text() == before) {
      // Refused (protected text): the caret stays where it was.
      muteSelection_ = true;
      model_.Select(caret, 0);
      muteSelection_ = false;
    }
    return;
  }
  ClearSelection();
}

void QtRichEditor::userPaste() {
  if (ReadOnly()) return;
  pushUndo(false);
  PasteFromClipboard();
}

void QtRichEditor::userCut() {
  if (ReadOnly()) {
    CopyToClipboard();
    return;
  }
  pushUndo(false);
  CutToClipboard();
}

// Undo and redo are one move between the two histories: the newest snapshot
// of `from` is shown, and the state it replaces goes onto `to` with the same
// callbacks, so the opposite move can bring it back.
QtRichEditor::Snapshot QtRichEditor::stepHistory(std::vector<Snapshot>& from,
                                                 std::vector<Snapshot>& to) {
  Snapshot s = std::move(from.back());
  from.pop_back();
  typingRun_ = false;
  Snapshot now = current();
  now.undone = s.undone;
  now.redone = s.redone;
  to.push_back(std::move(now));
  LoadFromString(s.rtf);
  Select(s.start, s.length);
  return s;
}

void QtRichEditor::userUndo() {
  if (!undoEnabled_ || undo_.empty()) return;
  const Snapshot s = stepHistory(undo_, redo_);
  if (s.undone) s.undone();
}

void QtRichEditor::userRedo() {
  if (!undoEnabled_ || redo_.empty()) return;
  const Snapshot s = stepHistory(redo_, undo_);
  if (s.redone) s.redone();
}

bool QtRichEditor::userKeyDown(QKeyEvent* event) {
  flush();
  int key = virtualKey(event->key());
  const app::ShiftState shift = shiftState(event->modifiers(), Qt::NoButton);
  if (OnKeyDown && key != 0) {
    OnKeyDown(key, shift);
    if (key == 0) return true;  // the handler discarded the key
  }
  if (event->matches(QKeySequence::DeleteStartOfWord) ||
      event->matches(QKeySequence::DeleteEndOfWord) ||
      event->matches(QKeySequence::DeleteEndOfLine) ||
      event->matches(QKeySequence::DeleteCompleteLine)) {
    return true;  // edits the contract has no word for: not offered
  }
  if (event == QKeySequence::Copy) {
    CopyToClipboard();
  } else if (event == QKeySequence::Cut) {
    userCut();
  } else if (event == QKeySequence::Paste) {
    userPaste();
  } else if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else if (event == QKeySequence::Undo) {
    userUndo();
  } else if (event == QKeySequence::Redo || isRedoKey(event)) {
    userRedo();
  } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
    if (event->key() == Qt::Key_Backspace && OnKeyPress) {
      char32_t ch = '\b';
      OnKeyPress(ch);
      if (ch == 0) return true;
    }
    userDelete(event->key() == Qt::Key_Delete);
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    char32_t ch = '\r';
    if (OnKeyPress) OnKeyPress(ch);
    if (ch != 0) userInsert(QStringLiteral("\r\n"));
  } else if (!event->text().isEmpty() && QChar::isPrint(event->text().toUcs4().front()) &&
             !(event->modifiers() & Qt::ControlModifier)) {
    QString typed;
    for (char32_t c : event->text().toUcs4()) {
      char32_t ch = c;
      if (OnKeyPress) OnKeyPress(ch);
      if (ch != 0) typed += QString::fromUcs4(&ch, 1);
    }
    userInsert(typed);
  } else {
    typingRun_ = false;
    return false;  // caret keys and the like: the view moves the caret
  }
  flush();
  view_->ensureCursorVisible();
  return true;
}

void QtRichEditor::userKeyUp(QKeyEvent* event) {
  int key = virtualKey(event->key());
  if (OnKeyUp) OnKeyUp(key, shiftState(event->modifiers(), Qt::NoButton));
}

void QtRichEditor::userMouse(QMouseEvent* event, int kind) {
  if (kind == 0) flush();
  app::MouseEvent m;
  switch (event->button()) {
    case Qt::RightButton: m.button = app::MouseButton::kRight; break;
    case Qt::MiddleButton: m.button = app::MouseButton::kMiddle; break;
    default: m.button = app::MouseButton::kLeft; break;
  }
  m.shift = shiftState(event->modifiers(), event->buttons());
  const QPoint p = event->position().toPoint();
  m.x = p.x();
  m.y = p.y();
  m.position = textDirty_ ? -1 : modelPosition(view_->cursorForPosition(p).position());
  if (kind == 0 && OnMouseDown) OnMouseDown(m);
  if (kind == 1 && OnMouseMove) OnMouseMove(m);
  if (kind == 2 && OnMouseUp) OnMouseUp(m);
}

}  // namespace brakvel::qt
