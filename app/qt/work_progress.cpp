/*
 * Drives a single progress dialog, made by the first start() and reused for later work. start()
 * arms a single-shot timer and finish() stops it, so work that ends sooner never shows the dialog.
 * The running_ flag gates showing it, updating its value and passing on Cancel.
 */
#include "app/qt/work_progress.h"

#include <QProgressDialog>

namespace brakvel::qt {
namespace {
constexpr int kShowAfterMs = 400;
}

WorkProgress::WorkProgress(QWidget* window) : window_(window) {
  showTimer_.setSingleShot(true);
  connect(&showTimer_, &QTimer::timeout, this, [this] {
    if (running_ && dialog_) dialog_->show();
  });
}

WorkProgress::~WorkProgress() { delete dialog_; }

void WorkProgress::start(const QString& title, const QString& label, int total) {
  if (!dialog_) {
    dialog_ = new QProgressDialog(window_);
    dialog_->setObjectName(QStringLiteral("workProgress"));
    dialog_->setWindowModality(Qt::NonModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // Shown by the timer, not by the dialog's own guess from setValue.
    dialog_->setMinimumDuration(1 << 30);
    connect(dialog_, &QProgressDialog::canceled, this, [this] {
      if (running_) emit canceled();
    });
  }
  // Clears the value and cancelled state that the previous work left in the reused dialog.
  dialog_->reset();
  dialog_->hide();
  dialog_->setWindowTitle(title);
  dialog_->setLabelText(label);
  dialog_->setRange(0, total);
  dialog_->setValue(0);
  running_ = true;
  showTimer_.start(kShowAfterMs);
}

void WorkProgress::setValue(int done) {
  // A maximum of 0 means the busy bar, which takes no values.
  if (running_ && dialog_ && dialog_->maximum() > 0) dialog_->setValue(done);
}

void WorkProgress::finish() {
  running_ = false;
  showTimer_.stop();
  if (dialog_) {
    dialog_->reset();
    dialog_->hide();
  }
}

}  // namespace brakvel::qt
