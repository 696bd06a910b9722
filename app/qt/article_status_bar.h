// ArticleStatusBar: the line under the article editor that tells the writer
// what the article's markup amounts to: its groups and copies, the group
// around the caret with its options and copies, and the markup problems.
// Each problem's marker is underlined in the article with the problem's
// message as its tooltip; a click on the count of problems selects the next
// problem's marker.
//
// A thin client of app::ArticleStatus. Each edit is noted as it happens and
// restarts a short timer; once the writer pauses, the line measures the text
// around the edits (the whole article only while it has markup problems), so
// the line never slows the editor down. The bar watches the article editor, which must outlive it.
#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "app/article_status.h"
#include "spin/marker_set.h"

class QLabel;

namespace brakvel::qt {

class ClickLabel;
class QtRichEditor;

class ArticleStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit ArticleStatusBar(QtRichEditor& article, QWidget* parent = nullptr);
  ~ArticleStatusBar() override;

  // Reads the article again now (the timer does this after typing).
  void refresh();
  // Selects the marker of the next problem after the caret.
  void goToNextProblem();

  QString articleText() const;
  QString caretText() const;
  QString problemsText() const;
  // The message of the problem whose marker is at view position `position`; empty when none.
  QString problemAt(int viewPosition) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void articleChanged();
  void caretMoved();
  void underlineProblems();

  QtRichEditor& article_;
  app::ArticleStatus status_;
  QTimer timer_;
  bool stale_ = false;     // the article changed since the last refresh
  bool measured_ = false;  // the status has read the article once, with markers_
  spin::TMarkerSet markers_;
  std::vector<int> marks_;  // the view positions of the problems' markers
  QLabel* groups_ = nullptr;
  QLabel* caret_ = nullptr;
  ClickLabel* problems_ = nullptr;
};

}  // namespace brakvel::qt
