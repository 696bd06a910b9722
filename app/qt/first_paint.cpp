#include "app/qt/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace brakvel::qt {
namespace {

// Sees the first paint event of any widget. A window paints all its widgets
// in one pass before the event loop runs again, so quitting from a zero timer
// lets that pass finish and reach the screen.
class FirstPaintWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

void quitAfterFirstPaint(QApplication& app) { app.installEventFilter(new FirstPaintWatcher(&app)); }

}  // namespace brakvel::qt
