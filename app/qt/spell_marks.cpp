#include "app/qt/spell_marks.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "app/qt/qt_rich_editor.h"

namespace brakvel::qt {

SpellMarks::SpellMarks(QtRichEditor& editor) : editor_(editor) {
  connect(editor_.view()->document(), &QTextDocument::contentsChange, this,
          &SpellMarks::viewChanged);
  connect(editor_.view()->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &SpellMarks::scheduleShow);
}

void SpellMarks::scheduleShow() {
  if (showPending_ || marks_.isEmpty()) return;
  showPending_ = true;
  QTimer::singleShot(0, this, [this] {
    showPending_ = false;
    showNearView();
  });
}

void SpellMarks::showNearView(bool rangeKnown) {
  if (!rangeKnown) {
    EditorView* view = editor_.view();
    nearFrom_ = view->cursorForPosition(QPoint(0, 0)).position() - kMargin;
    nearTo_ = view->cursorForPosition(view->viewport()->rect().bottomRight()).position() + kMargin;
  }
  QList<QTextEdit::ExtraSelection> near;
  for (qsizetype i = firstEndingFrom(nearFrom_);
       i < marks_.size() && marks_[i].cursor.selectionStart() <= nearTo_; ++i) {
    near.append(marks_[i]);
  }
  editor_.setSpellingMarks(near);
}

QTextCharFormat SpellMarks::underline() {
  QTextCharFormat f;
  f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  f.setUnderlineColor(Qt::red);
  return f;
}

std::vector<ViewSpan> SpellMarks::spans() const {
  std::vector<ViewSpan> spans;
  spans.reserve(static_cast<std::size_t>(marks_.size()));
  for (const QTextEdit::ExtraSelection& m : marks_) {
    spans.push_back(
        {m.cursor.selectionStart(), m.cursor.selectionEnd() - m.cursor.selectionStart()});
  }
  return spans;
}

void SpellMarks::setSpans(const std::vector<ViewSpan>& spans) {
  QList<QTextEdit::ExtraSelection> marks;
  marks.reserve(static_cast<qsizetype>(spans.size()));
  QTextDocument* document = editor_.view()->document();
  const QTextCharFormat format = underline();
  for (const ViewSpan& s : spans) {
    QTextEdit::ExtraSelection m;
    m.cursor = QTextCursor(document);
    m.cursor.setPosition(s.start);
    m.cursor.setPosition(s.end(), QTextCursor::KeepAnchor);
    m.format = format;
    marks.append(m);
  }
  marks_ = std::move(marks);
  showNearView();
}

qsizetype SpellMarks::firstEndingFrom(int position) const {
  // The cursors keep their order through edits: marks never overlap.
  auto it = std::lower_bound(
      marks_.begin(), marks_.end(), position,
      [](const QTextEdit::ExtraSelection& m, int p) { return m.cursor.selectionEnd() < p; });
  return it - marks_.begin();
}

std::optional<ViewSpan> SpellMarks::spanAt(int position) const {
  const qsizetype i = firstEndingFrom(position);
  if (i == marks_.size()) return std::nullopt;
  const QTextCursor& c = marks_[i].cursor;
  if (c.selectionStart() > position) return std::nullopt;
  return ViewSpan{c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

// The cursors have moved with the edit already; what it touched is the
// range it inserted.
void SpellMarks::viewChanged(int position, int removed, int added) {
  const qsizetype first = firstEndingFrom(position);
  qsizetype last = first;
  while (last < marks_.size() && marks_[last].cursor.selectionStart() <= position + added) ++last;
  if (first < last) {
    marks_.remove(first, last - first);
    showNearView(true);  // at once: the word touched shows no underline
  }
  // A key moves the text by a character, well within the margin; a paste or
  // a load may move what the view shows far from the range measured.
  if (removed > kMargin / 4 || added > kMargin / 4) scheduleShow();
}

}  // namespace brakvel::qt
