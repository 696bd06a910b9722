#include "app/qt/background_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "app/qt/work_threads.h"

namespace brakvel::qt {

class BackgroundTask::Progress final : public app::LongWorkProgress {
 public:
  explicit Progress(BackgroundTask& task) : task_(task) {}
  bool Report(int done, int total) override {
    task_.done_ = done;
    task_.total_ = total;
    // One update of the dialog waits in the queue at a time, however fast
    // the steps come.
    if (!task_.updateQueued_.exchange(true)) {
      QMetaObject::invokeMethod(
          &task_,
          [t = &task_] {
            t->updateQueued_ = false;
            t->showProgress();
          },
          Qt::QueuedConnection);
    }
    return !task_.cancelled_;
  }

 private:
  BackgroundTask& task_;
};

BackgroundTask::BackgroundTask(QWidget& window) : window_(window) {}

BackgroundTask::~BackgroundTask() = default;

void BackgroundTask::run(const app::LongWorkText& text,
                         const std::function<void(app::LongWorkProgress&)>& work) {
  Q_ASSERT(!running_);
  if (!dialog_) {
    dialog_ = new QProgressDialog(&window_);
    dialog_->setObjectName(QStringLiteral("progressDialog"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(1 << 30);  // shown by the timer below
    // Escape rejects the dialog, which only hides it: it cancels as well.
    connect(dialog_, &QDialog::rejected, dialog_, &QProgressDialog::cancel);
    connect(dialog_, &QProgressDialog::canceled, this, [this] {
      cancelled_ = true;
      dialog_->setLabelText(QStringLiteral("Stopping after the current step\u2026"));
    });
  }
  dialog_->reset();
  dialog_->setWindowTitle(QString::fromStdString(text.title));
  step_ = QString::fromStdString(text.step);
  done_ = 0;
  total_ = -1;
  cancelled_ = false;
  showProgress();

  running_ = true;
  qApp->installEventFilter(this);
  QTimer showTimer;
  showTimer.setSingleShot(true);
  connect(&showTimer, &QTimer::timeout, this, [this] {
    if (!cancelled_) dialog_->show();
  });
  showTimer.start(kShowAfterMs);

  std::exception_ptr error;
  QEventLoop loop;
  bool ended = false;
  QFutureWatcher<void> watcher;
  connect(&watcher, &QFutureWatcher<void>::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  Progress progress(*this);
  watcher.setFuture(QtConcurrent::run(&WorkThreads(), [&] {
    try {
      work(progress);
    } catch (...) {
      error = std::current_exception();
    }
  }));
  // The watcher's signal can only come through an event loop: none ran
  // since the work started, so it cannot have been missed.
  if (!ended) loop.exec();

  qApp->removeEventFilter(this);
  running_ = false;
  dialog_->reset();
  dialog_->hide();
  if (error) std::rethrow_exception(error);
}

void BackgroundTask::showProgress() {
  if (!dialog_ || cancelled_) return;
  // Cancel by the button or by QProgressDialog::cancel().
  if (dialog_->wasCanceled()) {
    cancelled_ = true;
    return;
  }
  const int done = done_;
  const int total = total_;
  dialog_->setRange(0, std::max(total, 0));  // 0 of 0: a busy bar
  dialog_->setValue(total < 0 ? 0 : std::min(done, total));
  QString line = step_;
  line.replace(QStringLiteral("%1"), QString::number(done));
  line.replace(QStringLiteral("%2"), total < 0 ? QString() : QString::number(total));
  dialog_->setLabelText(line);
}

// Every window of the program is held, not only this one: another window
// could otherwise rewrite with the process's one random generator, or use
// what the thesaurus shares, while the work does.
bool BackgroundTask::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() == dialog_) {
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      event->accept();  // no shortcut of the window fires, the key goes nowhere
      return true;
    case QEvent::Close:
      event->ignore();  // the window stays; Cancel ends the work
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace brakvel::qt
