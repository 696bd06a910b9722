#include "app/qt/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

namespace brakvel::qt {
namespace {

// Sees the first paint event of any widget. A window paints all its widgets
// in one pass before the event loop runs again, so a zero timer runs once that
// pass has finished and reached the screen: it prints "first paint" on
// standard output, the mark a benchmark times the start-up to, and quits.
class FirstPaintWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, qApp, [] {
        std::fputs("first paint\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

void quitAfterFirstPaint(QApplication& app) { app.installEventFilter(new FirstPaintWatcher(&app)); }

}  // namespace brakvel::qt
