#include "app/qt/qt_rich_editor.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <unordered_map>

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

constexpr std::size_t kLoadSlice = 256 * 1024;  // characters drawn between load progress reports

// The view shows sizes scaled by the zoom (in percent); the model keeps its own.
QTextCharFormat toQt(const app::CharFormat& f, int zoom) {
  QTextCharFormat q;
  q.setFontFamilies({QString::fromStdString(f.fontName)});
  q.setFontPointSize((f.size > 0 ? f.size : 10) * zoom / 100.0);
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
  model_.OnDocumentChange = [this](int start, const app::RichText& before, int inserted) {
    documentChanged(start, before, inserted);
  };
  model_.OnProtectChange = [this](int start, int end) {
    return OnProtectChange ? OnProtectChange(start, end) : false;
  };
  QObject::connect(view_, &QPlainTextEdit::cursorPositionChanged, view_,
                   [this] { viewSelectionChanged(); });
  QObject::connect(view_, &QPlainTextEdit::selectionChanged, view_,
                   [this] { viewSelectionChanged(); });
  // The view only ever shows the model: should anything edit its document
  // behind the editor's back, the model is drawn again.
  QObject::connect(view_->document(), &QTextDocument::contentsChanged, view_, [this] {
    if (syncing_) return;
    renderAll_ = true;
    textDirty_ = true;
    scheduleFlush();
  });
  // Deferred formats are given from the event loop, a few milliseconds at a time.
  formatTimer_.setInterval(0);
  QObject::connect(&formatTimer_, &QTimer::timeout, view_, [this] { giveDeferred(4); });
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

// Every change of the model: the position index follows it, the view learns
// the range to patch, and the undo history keeps what it replaced.
void QtRichEditor::documentChanged(int start, const app::RichText& before, int inserted) {
  // The deferred formats stand at the model's places before the change.
  giveDeferred(-1);
  const int removed = static_cast<int>(before.Size());
  if (OnEdit) OnEdit(start, removed, inserted);
  index_.Replace(static_cast<std::size_t>(start), static_cast<std::size_t>(removed),
                 model_.Document(), static_cast<std::size_t>(inserted));
  const int oldSize = model_.TextLength() - inserted + removed;
  const int tail = oldSize - (start + removed);
  patchStart_ = patchPending_ ? std::min(patchStart_, start) : start;
  patchTail_ = patchPending_ ? std::min(patchTail_, tail) : tail;
  patchPending_ = true;
  textDirty_ = true;
  scheduleFlush();
  if (replaying_) {
    replaying_->changes.push_back({start, before, inserted});
    return;
  }
  if (!undoEnabled_) return;
  // A change that put back what was there (a group rebuilt as it stood)
  // leaves nothing to undo.
  if (inserted == removed && model_.Document().Slice(static_cast<std::size_t>(start),
                                                     static_cast<std::size_t>(inserted)) == before)
    return;
  if (!undo_.empty()) undo_.back().changes.push_back({start, before, inserted});
  if (!redo_.empty()) redo_.back().changes.push_back({start, before, inserted});
}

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
  if (!view_ || loading_) return;  // a long load draws itself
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
  behind_ = behind;
  showExtras();
  syncing_ = false;
}

// Setting the extra selections repaints them all: only when there are some
// to show or to take away.
void QtRichEditor::showExtras() {
  if (!extrasShown_ && marks_.isEmpty() && behind_.isEmpty()) return;
  view_->setExtraSelections(marks_ + behind_);
  extrasShown_ = !marks_.isEmpty() || !behind_.isEmpty();
}

void QtRichEditor::setMarks(const QList<QTextEdit::ExtraSelection>& marks) {
  marks_ = marks;
  if (!view_) return;
  if (textDirty_) {
    flush();  // the marks' places are those of the model: draw it first
  } else {
    showExtras();
  }
}

// Only the look of the selection changes with the focus: the view stays
// where the writer scrolled it (a click into a scrolled list gives it the
// focus before the press lands, and must land where it was aimed).
void QtRichEditor::focusChanged() {
  if (textDirty_) return;  // the next flush shows the selection
  const int vertical = view_->verticalScrollBar()->value();
  const int horizontal = view_->horizontalScrollBar()->value();
  showSelection();
  view_->verticalScrollBar()->setValue(vertical);
  view_->horizontalScrollBar()->setValue(horizontal);
}

void QtRichEditor::render() {
  if (renderAll_) {
    renderAll();
  } else if (patchPending_) {
    renderPatch();
  }
  renderAll_ = false;
  patchPending_ = false;
}

namespace {

// The model's characters start .. length as UTF-16 with the CR of each line
// break left out (its LF is the paragraph separator), straight from the
// model's buffer in one pass, handed to `put` one stretch of the buffer at a
// time: Qt's document then takes a whole article in one insertion, as it
// does a plain text, and holds its characters without room to grow.
template <typename Put>
void forEachPiece(const app::RichText& doc, std::size_t start, std::size_t length, Put put) {
  QString piece;
  doc.ForEachStretch(start, length, [&](auto part) {
    // Two units a character only where characters beyond the BMP can be.
    const qsizetype units = sizeof(part[0]) == 4 ? 2 : 1;
    piece.resize(units * static_cast<qsizetype>(part.size()));
    QChar* out = piece.data();
    const QChar* const first = out;
    for (const char32_t ch : part) {
      if (ch == U'\r') continue;
      if (ch < 0x10000) {
        *out++ = QChar(static_cast<char16_t>(ch));
      } else {
        *out++ = QChar(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
        *out++ = QChar(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
      }
    }
    piece.truncate(static_cast<qsizetype>(out - first));
    put(piece);
  });
}

}  // namespace

// The model's characters start .. end, with their formats, typed at `c`. A
// few runs go in one by one; many go in as one text in the format most of
// them have, the others to take theirs by ranges (returned), which costs Qt
// less than as many insertions.
std::vector<QtRichEditor::PendingFormat> QtRichEditor::insertRuns(QTextCursor& c, std::size_t start,
                                                                  std::size_t end) {
  const app::RichText& doc = model_.Document();
  constexpr std::size_t kFewRuns = 64;
  const std::vector<app::RichText::Run> runs = doc.Runs(start, end);
  std::unordered_map<const app::CharFormat*, QTextCharFormat> formats;
  auto qtFormat = [&formats, zoom = zoom_](const app::CharFormat* f) -> const QTextCharFormat& {
    const auto [it, fresh] = formats.try_emplace(f);
    if (fresh) it->second = toQt(*f, zoom);
    return it->second;
  };
  if (runs.size() <= kFewRuns) {
    for (const app::RichText::Run& run : runs) {
      const QTextCharFormat& format = qtFormat(run.format);
      forEachPiece(doc, run.start, run.length,
                   [&](const QString& piece) { c.insertText(piece, format); });
    }
    return {};
  }
  std::unordered_map<const app::CharFormat*, std::size_t> lengths;
  const app::CharFormat* base = runs.front().format;
  for (const app::RichText::Run& run : runs) {
    const std::size_t length = lengths[run.format] += run.length;
    if (length > lengths[base]) base = run.format;
  }
  const QTextCharFormat& format = qtFormat(base);
  forEachPiece(doc, start, end - start, [&](const QString& piece) { c.insertText(piece, format); });
  std::vector<PendingFormat> others;
  for (const app::RichText::Run& run : runs) {
    if (run.format == base) continue;
    others.push_back({static_cast<int>(run.start), static_cast<int>(run.start + run.length),
                      qtFormat(run.format)});
  }
  return others;
}

void QtRichEditor::giveFormats(std::vector<PendingFormat> formats, bool mayDefer, int top) {
  // Deferred: the formats of a drawing of many beyond the characters the
  // view shows first, from the block of line `top` (where it is scrolled to) on.
  constexpr std::size_t kDeferBeyond = 4096;  // formats
  constexpr int kEagerChars = 32768;          // characters from the first block shown
  if (!mayDefer || formats.size() <= kDeferBeyond) {
    pendingFormats_ = std::move(formats);
    pendingNext_ = 0;
    giveDeferred(-1);
    return;
  }
  const QTextBlock shown = view_->document()->findBlockByLineNumber(top);
  const int from = shown.isValid() ? index_.ModelPosition(shown.position()) : 0;
  QTextCursor range(view_->document());
  std::vector<PendingFormat> later;
  for (PendingFormat& f : formats) {
    if (f.end <= from || f.start >= from + kEagerChars) {
      later.push_back(std::move(f));
      continue;
    }
    range.setPosition(index_.ViewPosition(f.start));
    range.setPosition(index_.ViewPosition(f.end), QTextCursor::KeepAnchor);
    range.setCharFormat(f.format);
  }
  pendingFormats_ = std::move(later);
  pendingNext_ = 0;
  if (formatsPending()) formatTimer_.start();
}

void QtRichEditor::giveDeferred(int budgetMs) {
  if (!formatsPending() || !view_) {
    pendingFormats_ = {};
    pendingNext_ = 0;
    formatTimer_.stop();
    return;
  }
  const bool wasSyncing = syncing_;
  syncing_ = true;
  QElapsedTimer clock;
  clock.start();
  QTextCursor range(view_->document());
  range.beginEditBlock();
  while (formatsPending()) {
    const PendingFormat& f = pendingFormats_[pendingNext_++];
    range.setPosition(index_.ViewPosition(f.start));
    range.setPosition(index_.ViewPosition(f.end), QTextCursor::KeepAnchor);
    range.setCharFormat(f.format);
    if (budgetMs >= 0 && (pendingNext_ & 63) == 0 && clock.elapsed() >= budgetMs) break;
  }
  range.endEditBlock();
  syncing_ = wasSyncing;
  if (!formatsPending()) {
    pendingFormats_ = {};
    pendingNext_ = 0;
    formatTimer_.stop();
  }
}

// The view's characters outside the changed range are the model's already:
// one cursor edit replaces the rest, so Qt lays out only those paragraphs.
void QtRichEditor::renderPatch() {
  syncing_ = true;
  QTextDocument* d = view_->document();
  const int scroll = view_->verticalScrollBar()->value();
  const int end = model_.TextLength() - patchTail_;
  const int viewStart = index_.ViewPosition(patchStart_);
  const int viewTail = index_.ViewSize() - index_.ViewPosition(end);
  const int viewEnd = d->characterCount() - 1 - viewTail;
  QTextCursor c(d);
  c.beginEditBlock();
  c.setPosition(viewStart);
  c.setPosition(viewEnd, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  std::vector<PendingFormat> formats =
      insertRuns(c, static_cast<std::size_t>(patchStart_), static_cast<std::size_t>(end));
  giveFormats(std::move(formats), patchStart_ == 0 && end == model_.TextLength(), scroll);
  c.endEditBlock();
  view_->verticalScrollBar()->setValue(scroll);
  syncing_ = false;
}

void QtRichEditor::renderAll(const LoadProgress& progress) {
  syncing_ = true;
  index_.Reset(model_.Document());
  const app::RichText& doc = model_.Document();
  QTextDocument* d = view_->document();
  const int scroll = view_->verticalScrollBar()->value();
  QFont base(QString::fromStdString(model_.DefaultFormat().fontName));
  base.setPointSizeF(std::max(1, model_.DefaultFormat().size) * zoom_ / 100.0);
  d->setDefaultFont(base);
  d->clear();
  QTextCursor c(d);
  c.setCharFormat(toQt(model_.DefaultFormat(), zoom_));
  if (!progress) {
    c.beginEditBlock();
    giveFormats(insertRuns(c, 0, doc.Size()), true, scroll);
    c.endEditBlock();
  } else {
    // A long load goes in in slices, each laid out before the progress is
    // told; the formats follow once the text is in.
    const int total = static_cast<int>(doc.Size());
    std::vector<PendingFormat> formats;
    for (std::size_t from = 0; from < doc.Size(); from += kLoadSlice) {
      if (!progress(static_cast<int>(from), total)) {
        syncing_ = false;
        throw app::LoadCancelled();
      }
      c.beginEditBlock();
      std::vector<PendingFormat> more =
          insertRuns(c, from, std::min(doc.Size(), from + kLoadSlice));
      c.endEditBlock();
      formats.insert(formats.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    }
    c.beginEditBlock();
    giveFormats(std::move(formats), true, scroll);
    c.endEditBlock();
    progress(total, total);
  }
  view_->verticalScrollBar()->setValue(scroll);
  syncing_ = false;
}

void QtRichEditor::setZoom(int percent) {
  percent = std::clamp(percent, kMinZoom, kMaxZoom);
  if (percent == zoom_) return;
  zoom_ = percent;
  renderAll_ = true;
  textDirty_ = true;
  scheduleFlush();
}

int QtRichEditor::viewPosition(int modelPosition) const {
  return index_.ViewPosition(modelPosition);
}

std::vector<int> QtRichEditor::viewPositions(const std::vector<int>& modelPositions) const {
  std::vector<int> positions;
  positions.reserve(modelPositions.size());
  for (int p : modelPositions) positions.push_back(index_.ViewPosition(p));
  return positions;
}

int QtRichEditor::modelPosition(int viewPosition) const {
  return index_.ModelPosition(viewPosition);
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
  renderAll_ = true;  // the document's default font changes
  changed();
}
void QtRichEditor::LoadFromStream(std::istream& in) {
  model_.LoadFromStream(in);
  changed();
}
void QtRichEditor::LoadFromString(const std::string& content) {
  if (!loadProgress_ || !view_ || suspended_ > 0) {
    model_.LoadContent(content);
    changed();
    return;
  }
  // A long load is drawn here, where it can be cancelled, not at the next
  // flush. The previous document is kept as the model's own text until the
  // drawing went through.
  const std::string previous = model_.SaveToString();
  const int start = model_.SelStart(), length = model_.SelLength();
  model_.LoadContent(content);
  if (model_.TextLength() < loadProgressChars_) {
    changed();
    return;
  }
  renderAll_ = true;
  bool drawn = false;
  loading_ = true;  // no flush draws it meanwhile
  try {
    renderAll(loadProgress_);
    drawn = true;
  } catch (const app::LoadCancelled&) {
  }
  loading_ = false;
  if (!drawn) {
    model_.LoadContent(previous);
    model_.Select(start, length);
    renderAll_ = true;
  }
  textDirty_ = true;
  selectionDirty_ = true;
  changed();
  flush();
  if (!drawn) throw app::LoadCancelled();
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
  // The view scrolls by laid-out lines: a paragraph's first line is its place.
  view_->verticalScrollBar()->setValue(d->findBlockByNumber(target).firstLineNumber());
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
  // A step that nothing went into yet (a command that changed nothing)
  // gives way: every step undoes something.
  if (!undo_.empty() && undo_.back().changes.empty() && !undo_.back().undone &&
      !undo_.back().redone)
    undo_.pop_back();
  redo_.clear();  // a new edit ends the way forward
  Step step;
  step.start = SelStart();
  step.length = SelLength();
  undo_.push_back(std::move(step));
  if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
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
    const app::RichText& text = model_.Document();
    const int caret = SelStart();
    int from = caret;
    int length = 0;
    if (forward && caret < static_cast<int>(text.Size())) {
      length = text.Holds(static_cast<std::size_t>(caret), U"\r\n") ? 2 : 1;
    } else if (!forward && caret > 0) {
      length = caret >= 2 && text.Holds(static_cast<std::size_t>(caret - 2), U"\r\n") ? 2 : 1;
      from = caret - length;
    }
    if (length == 0) return;
    muteSelection_ = true;
    model_.Select(from, length);
    muteSelection_ = false;
    const int before = model_.TextLength();
    ClearSelection();
    if (model_.TextLength() == before) {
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

// Undo and redo are one move between the two histories: the newest step of
// `from` is gone back over, change by change from the newest, and the
// changes that makes are recorded as the opposite step, which goes onto `to`
// with the same callbacks and the selection of now.
QtRichEditor::Step QtRichEditor::stepHistory(std::vector<Step>& from, std::vector<Step>& to) {
  Step s = std::move(from.back());
  from.pop_back();
  typingRun_ = false;
  Step opposite;
  opposite.start = SelStart();
  opposite.length = SelLength();
  opposite.undone = s.undone;
  opposite.redone = s.redone;
  replaying_ = &opposite;
  for (auto change = s.changes.rbegin(); change != s.changes.rend(); ++change) {
    model_.Restore(change->start, change->inserted, change->before);
  }
  replaying_ = nullptr;
  opposite.changes.shrink_to_fit();
  to.push_back(std::move(opposite));
  // Changes the handlers make from here on belong to the newest steps.
  model_.RaiseRestored();
  Select(s.start, s.length);
  return s;
}

bool QtRichEditor::canUndo() const {
  if (!undoEnabled_) return false;
  for (auto s = undo_.rbegin(); s != undo_.rend(); ++s)
    if (!s->changes.empty() || s->undone || s->redone) return true;
  return false;
}

void QtRichEditor::dropEmptySteps() {
  while (!undo_.empty() && undo_.back().changes.empty() && !undo_.back().undone &&
         !undo_.back().redone)
    undo_.pop_back();
}

void QtRichEditor::userUndo() {
  dropEmptySteps();
  if (!undoEnabled_ || undo_.empty()) return;
  const Step s = stepHistory(undo_, redo_);
  if (s.undone) s.undone();
}

void QtRichEditor::userRedo() {
  if (!undoEnabled_ || redo_.empty()) return;
  const Step s = stepHistory(redo_, undo_);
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
  if (kind == 0) {
    // A selection the program made since the last drawing is put in place
    // without scrolling: the press goes where the writer sees the text (a
    // scrolled synonym list must not jump back to its headword first).
    const bool onlySelection = !textDirty_ && selectionDirty_;
    const int vertical = view_->verticalScrollBar()->value();
    const int horizontal = view_->horizontalScrollBar()->value();
    flush();
    if (onlySelection) {
      view_->verticalScrollBar()->setValue(vertical);
      view_->horizontalScrollBar()->setValue(horizontal);
    }
  }
  app::MouseEvent m;
  switch (event->button()) {
    case Qt::RightButton:
      m.button = app::MouseButton::kRight;
      break;
    case Qt::MiddleButton:
      m.button = app::MouseButton::kMiddle;
      break;
    default:
      m.button = app::MouseButton::kLeft;
      break;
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
