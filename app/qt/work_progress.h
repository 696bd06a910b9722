// WorkProgress: the progress of work a worker thread does for the window
// (loading a context model, ranking auto-spin's words), in a dialog that
// leaves the window usable: not modal, shown once the work takes 400 ms,
// with a bar (busy while no end is known) and Cancel.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QProgressDialog;
class QWidget;

namespace brakvel::qt {

class WorkProgress : public QObject {
  Q_OBJECT
 public:
  explicit WorkProgress(QWidget* window);
  ~WorkProgress() override;

  // Work begins: total steps, 0 when the end is not known.
  void start(const QString& title, const QString& label, int total);
  void setValue(int done);
  // The work ended (done, cancelled or dropped): the dialog goes.
  void finish();
  bool running() const { return running_; }
  // The dialog, once it was made (tests).
  QProgressDialog* dialog() const { return dialog_; }

 signals:
  void canceled();

 private:
  QWidget* window_;
  QProgressDialog* dialog_ = nullptr;
  QTimer showTimer_;
  bool running_ = false;
};

}  // namespace brakvel::qt
