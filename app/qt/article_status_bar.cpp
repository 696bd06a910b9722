/*
 * Keeps a line of labels and the underlines in the editor in step with the article's markup. The
 * edit hook notes each edit at once, while the view's change signal marks the last reading stale
 * and restarts the timer; refresh() then measures, fills the labels and draws the underlines.
 * Until it has run, the caret's text and the tooltips are not looked up. Two kinds of position
 * meet here: status_ counts a CR LF as two characters, the view as one, and marks_ holds the
 * view's positions in the order of status_.Problems().
 */
#include "app/qt/article_status_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>
#include <algorithm>

#include "app/qt/editor_view.h"
#include "app/qt/labels.h"
#include "app/qt/qt_rich_editor.h"
#include "spin/marker_set.h"

namespace brakvel::qt {
namespace {

constexpr int kPauseMs = 150;  // typing pause after which the article is read again

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

ArticleStatusBar::ArticleStatusBar(QtRichEditor& article, QWidget* parent)
    : QWidget(parent), article_(article) {
  setObjectName(QStringLiteral("articleStatus"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(16);
  groups_ = new QLabel(this);
  caret_ = new QLabel(this);
  problems_ = new ClickLabel(QString(), this);
  problems_->setObjectName(QStringLiteral("problemCount"));
  // Red and underlined, set through the palette and the font: a style sheet
  // would bring Qt's style-sheet machinery into the start-up for one label.
  QPalette red = problems_->palette();
  red.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
  problems_->setPalette(red);
  QFont underlined = problems_->font();
  underlined.setUnderline(true);
  problems_->setFont(underlined);
  problems_->setCursor(Qt::PointingHandCursor);
  problems_->setToolTip(QStringLiteral("Go to the next markup problem"));
  row->addWidget(groups_);
  row->addWidget(caret_);
  row->addStretch(1);
  row->addWidget(problems_);

  timer_.setSingleShot(true);
  timer_.setInterval(kPauseMs);
  connect(&timer_, &QTimer::timeout, this, &ArticleStatusBar::refresh);
  // Replacing 2 characters at 5 with 3 arrives as (5, 2, 3). These notes are what lets refresh()
  // read only the text around the edits.
  article_.OnEdit = [this](int start, int removed, int inserted) {
    status_.Edited(static_cast<std::size_t>(start), static_cast<std::size_t>(removed),
                   static_cast<std::size_t>(inserted));
  };
  EditorView* view = article_.view();
  connect(view, &QPlainTextEdit::textChanged, this, &ArticleStatusBar::articleChanged);
  connect(view, &QPlainTextEdit::cursorPositionChanged, this, &ArticleStatusBar::caretMoved);
  connect(problems_, &ClickLabel::clicked, this, &ArticleStatusBar::goToNextProblem);
  // Tooltip events of a text edit go to its viewport, not to the view itself.
  view->viewport()->installEventFilter(this);
  refresh();
}

// The hook holds a bare pointer to this bar and the article outlives it, so a later edit would
// call into a destroyed object. The signal connections need no such step: Qt drops them with the
// bar.
ArticleStatusBar::~ArticleStatusBar() { article_.OnEdit = nullptr; }

void ArticleStatusBar::articleChanged() {
  stale_ = true;
  timer_.start();  // restarted by every change: nothing is read while typing goes on
}

void ArticleStatusBar::refresh() {
  // A direct call, as from goToNextProblem(), makes the waiting timer needless. The flag must fall
  // before caretMoved() runs below, or that would return without setting its text.
  timer_.stop();
  stale_ = false;
  const auto read = [this](std::size_t start, std::size_t length) {
    return article_.TextRange(static_cast<int>(start), static_cast<int>(length));
  };
  // The markers decide what counts as a group, so the first reading and a change of markers both
  // need the whole text; noted edits are no help there.
  if (!measured_ || !(spin::CurrentMarkers() == markers_)) {
    markers_ = spin::CurrentMarkers();
    measured_ = true;
    status_.Update(article_.Text(), markers_);
  } else if (!status_.Refresh(read)) {
    // When Refresh() returns false, reading the ranges was not enough and the whole text is handed
    // over.
    status_.UpdatePlaces(article_.Text());
  }
  groups_->setText(fromUtf8(status_.ArticleText()));
  problems_->setText(fromUtf8(status_.ProblemsText()));
  problems_->setVisible(!status_.Problems().empty());
  underlineProblems();
  caretMoved();
}

void ArticleStatusBar::caretMoved() {
  if (stale_) return;  // the places of the last reading no longer hold
  // The end of the selection counts as the caret: a start of 5 and a length of 3 give 8.
  const int caret = article_.SelStart() + article_.SelLength();
  caret_->setText(fromUtf8(status_.CaretText(static_cast<std::size_t>(caret))));
}

// The markers' view positions are found in one pass: an article can hold
// thousands of problems (a pasted e-mail quotes every line with '>').
void ArticleStatusBar::underlineProblems() {
  EditorView* view = article_.view();
  std::vector<int> offsets;
  offsets.reserve(status_.Problems().size());
  for (std::size_t i = 0; i < status_.Problems().size(); ++i) {
    offsets.push_back(static_cast<int>(status_.ProblemPosition(i)));
  }
  // In "a> <b~c>\r\nx <d" the last '<' is at 12 in the article but at 11 in the view.
  marks_ = article_.viewPositions(offsets);
  QTextCharFormat underline;
  underline.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  underline.setUnderlineColor(QColor(0xc0, 0, 0));
  QList<QTextEdit::ExtraSelection> selections;
  selections.reserve(static_cast<qsizetype>(marks_.size()));
  for (int at : marks_) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(view->document());
    mark.cursor.setPosition(at);
    mark.cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    mark.format = underline;
    selections.append(mark);
  }
  // Replaces the earlier marks; with no problems the list is empty and the underlines go.
  article_.setMarks(selections);
}

void ArticleStatusBar::goToNextProblem() {
  // Positions from before an edit could select the wrong character.
  if (stale_) refresh();
  const int caret = article_.SelStart() + article_.SelLength();
  const int next = status_.NextProblem(static_cast<std::size_t>(caret));
  if (next < 0) return;
  article_.SetSelStart(static_cast<int>(status_.ProblemPosition(static_cast<std::size_t>(next))));
  // Selecting the marker also moves the caret past it, so the next click goes on from there. With
  // markers at 1 and 12, the first click leaves the caret at 2, the second finds 12, and the third
  // goes round to 1.
  article_.SetSelLength(1);
  article_.SetFocus();
}

QString ArticleStatusBar::articleText() const { return groups_->text(); }
QString ArticleStatusBar::caretText() const { return caret_->text(); }
QString ArticleStatusBar::problemsText() const {
  // isVisibleTo() asks whether the label itself is hidden, so the answer holds even while the
  // window is not shown.
  return problems_->isVisibleTo(this) ? problems_->text() : QString();
}

QString ArticleStatusBar::problemAt(int viewPosition) const {
  if (stale_) return {};
  // The binary search needs marks_ in ascending order. With marks 1 and 11, position 11 gives
  // index 1, the second problem; position 2 also lands on 11, differs from it and gives nothing.
  const auto mark = std::lower_bound(marks_.begin(), marks_.end(), viewPosition);
  if (mark == marks_.end() || *mark != viewPosition) return {};
  return fromUtf8(status_.Problems()[static_cast<std::size_t>(mark - marks_.begin())].Message());
}

// Tooltips over underlined markers: the character under the mouse is the one
// after the cursor position nearest to it, or the one before.
bool ArticleStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && watched == article_.view()->viewport()) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int position = article_.view()->cursorForPosition(help->pos()).position();
    QString message = problemAt(position);
    // Over the right half of a marker at 1 the nearest cursor position is 2, so the one before is
    // tried too.
    if (message.isEmpty() && position > 0) message = problemAt(position - 1);
    if (message.isEmpty()) {
      QToolTip::hideText();
      return false;
    }
    QToolTip::showText(help->globalPos(), message, article_.view());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brakvel::qt
