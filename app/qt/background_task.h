// BackgroundTask: runs a piece of the workspace's long work (saving many
// copies, Auto-spin's lookups) on a worker thread, and returns when it ended,
// as if it had run in place.
//
// While the work runs, the user-interface thread turns a nested event loop:
// the windows repaint, timers fire (the autosave among them) and the window
// manager can move them, but the writer's input to every window of the
// program (keys, mouse, wheel, shortcuts, a close) is held back, so nothing
// the work reads can change under it and no other window uses what it uses.
// After kShowAfterMs an application-modal progress dialog with Cancel
// shows; Cancel (or Escape) makes the work's next LongWorkProgress::Report
// answer false. What the work throws is thrown again by run().
//
// Owned by the window's platform; one task at a time, started on the
// user-interface thread.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

#include "app/platform.h"

class QProgressDialog;
class QWidget;

namespace brakvel::qt {

class BackgroundTask : public QObject {
  Q_OBJECT
 public:
  explicit BackgroundTask(QWidget& window);
  ~BackgroundTask() override;

  static constexpr int kShowAfterMs = 400;

  void run(const app::LongWorkText& text, const std::function<void(app::LongWorkProgress&)>& work);
  bool running() const { return running_; }
  // The progress dialog, once made.
  QProgressDialog* dialog() const { return dialog_; }

 protected:
  // Holds back the writer's input to the window while the work runs.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Progress;
  void showProgress();

  QWidget& window_;
  QProgressDialog* dialog_ = nullptr;
  bool running_ = false;
  QString step_;
  // Told by the worker, read here.
  std::atomic<int> done_{0};
  std::atomic<int> total_{-1};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> updateQueued_{false};
};

}  // namespace brakvel::qt
