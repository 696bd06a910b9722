// SpellMarks: the red wavy underlines under the misspelt words of an
// editor's view.
//
// The view draws them over its text (EditorView's paint hook), never as
// character formats: the document, the editor's model, the project file and
// the copies know nothing of them, and the characters' own colours,
// highlights and underlines show beside them.
//
// The underlines are kept as view positions, moved by every edit before
// them; one that an edit touches (a word being typed or corrected) is taken
// away until the next check says again. Each paint draws only the underlines
// of the lines it draws. They are neither cursors of the document nor extra
// selections of the view: the document moves every one of its cursors, and
// tells of each that moved, at every edit before it, and the view draws each
// line that holds an extra selection several times over, once for each of
// them; a long article can have thousands of misspelt words.
#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <optional>
#include <vector>

class QPainter;
class QRect;
class QTextBlock;

namespace brakvel::qt {

class QtRichEditor;

// A range of view positions.
struct ViewSpan {
  int start = 0;
  int length = 0;

  int end() const { return start + length; }
  bool operator==(const ViewSpan&) const = default;
};

class SpellMarks : public QObject {
  Q_OBJECT
 public:
  explicit SpellMarks(QtRichEditor& editor);

  // The underlined spans, in increasing order, none overlapping.
  std::vector<ViewSpan> spans() const { return spans_; }
  void setSpans(const std::vector<ViewSpan>& spans);
  // The underlined span that holds or ends at view position `position`.
  std::optional<ViewSpan> spanAt(int position) const;

  // The colour an underline is drawn in.
  static QColor colour() { return {255, 0, 0}; }

 private:
  void viewChanged(int position, int removed, int added);
  // Draws the underlines of the lines within `exposed`.
  void paint(QPainter& painter, const QRect& exposed);
  void paintBlock(QPainter& painter, const QTextBlock& block, const QPointF& at);
  // The wave drawn under `width` pixels of text in `font` from `baseline`.
  void paintWave(QPainter& painter, const QFont& font, QPointF baseline, qreal width);
  // The first span that ends at or after `position`.
  std::vector<ViewSpan>::const_iterator firstEndingFrom(int position) const;

  QtRichEditor& editor_;
  std::vector<ViewSpan> spans_;
  // The last wave drawn, kept for the next: one period after another of it
  // fills an underline.
  QPixmap wave_;
  qreal waveRadius_ = 0;
};

}  // namespace brakvel::qt
