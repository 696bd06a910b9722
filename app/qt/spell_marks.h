// SpellMarks: the red wavy underlines under the misspelt words of an
// editor's view.
//
// The underlines are extra selections of the view (QtRichEditor's spelling
// marks), never character formats: the document, the editor's model, the
// project file and the copies know nothing of them, and the characters' own
// colours, highlights and underlines show beside them.
//
// Each underline's cursor belongs to the view's document, so between two
// checks an underline moves with the edits before it; one that an edit
// touches (a word being typed or corrected) is taken away until the next
// check says again.
//
// The view is given only the underlines near what it shows (kMargin view
// positions either side), refreshed after scrolling and long edits: the view
// passes over all of its extra selections at every key and every paint, and
// a long article can have thousands of misspelt words.
#pragma once

#include <QList>
#include <QObject>
#include <QTextEdit>
#include <optional>
#include <vector>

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
  std::vector<ViewSpan> spans() const;
  void setSpans(const std::vector<ViewSpan>& spans);
  // The underlined span that holds or ends at view position `position`.
  std::optional<ViewSpan> spanAt(int position) const;

  // What an underline is drawn with: a red wavy line.
  static QTextCharFormat underline();

 private:
  // Characters either side of the view whose underlines it is given.
  static constexpr int kMargin = 4096;

  void viewChanged(int position, int removed, int added);
  // Gives the view the underlines near what it shows; `rangeKnown` keeps
  // the range last measured (while the view is being drawn, its layout is
  // not to be asked).
  void showNearView(bool rangeKnown = false);
  void scheduleShow();
  // The first mark that ends at or after `position`.
  qsizetype firstEndingFrom(int position) const;

  QtRichEditor& editor_;
  QList<QTextEdit::ExtraSelection> marks_;
  int nearFrom_ = 0;  // the view positions whose underlines the view has
  int nearTo_ = 0;
  bool showPending_ = false;
};

}  // namespace brakvel::qt
