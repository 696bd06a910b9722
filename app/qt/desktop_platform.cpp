/*
 * Carries out the workspace's requests through Qt, taking UTF-8 std::string on the workspace's
 * side and turning it into QString for Qt. The dialogs, the restore offer and the browser are
 * std::function members filled by the constructor, and the overrides call through them, so a
 * replacement set later takes effect at once. Queued key presses and the closing of the main
 * window are posted with a zero timer and run after the current handler has returned. An
 * application-wide event filter collects the held keys that IsKeyDown reads, and refuses to close
 * the main window while showOpenProgress has a run open.
 */
#include "app/qt/desktop_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/qt/key_codes.h"
#include "app/qt/save_prompt.h"
#include "app/workspace.h"

namespace brakvel::qt {

// Splits at the first bar only, so a filter is one description with its patterns. "Text
// |*.txt;*.rtf" gives "Text" after trimming and "*.txt *.rtf" after the replacement, hence "Text
// (*.txt *.rtf)". Without a bar the string goes to Qt unchanged.
QString qtFilter(const std::string& filter) {
  QString f = QString::fromStdString(filter);
  const qsizetype bar = f.indexOf(QLatin1Char('|'));
  if (bar < 0) return f;
  QString patterns = f.mid(bar + 1);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return f.left(bar).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

DesktopPlatform::DesktopPlatform(QWidget& mainWindow, Window& window)
    : mainWindow_(mainWindow), window_(window), task_(mainWindow) {
  fileDialog = [this](const app::FileDialogOptions& options, bool save) -> std::optional<QString> {
    QFileDialog dialog(&mainWindow_);
    dialog.setNameFilter(qtFilter(options.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!options.default_ext.empty()) {
      dialog.setDefaultSuffix(QString::fromStdString(options.default_ext));
    }
    // Qt's option is the negative of prompt_overwrite: a true prompt_overwrite leaves Qt's own
    // question switched on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.prompt_overwrite);
    dialog.setDirectory(fileDialogFolder_.isEmpty() ? QDir::homePath() : fileDialogFolder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    return dialog.selectedFiles().first();
  };
  folderDialog = [this]() -> std::optional<QString> {
    const QString folder = QFileDialog::getExistingDirectory(
        &mainWindow_, QString(),
        fileDialogFolder_.isEmpty() ? QDir::homePath() : fileDialogFolder_);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
  };
  urlOpener = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
  restoreOffer = [this](const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Restore an article?"), question,
                    QMessageBox::NoButton, &mainWindow_);
    box.setInformativeText(
        QStringLiteral("The program ended before the article was saved. \"Keep for later\" "
                       "offers it again at the next start."));
    QPushButton* restore = box.addButton(QStringLiteral("&Restore"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("&Keep for later"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    // Escape, or closing the box, counts as keeping the file, so that nothing is discarded without
    // a press of Discard.
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == restore) return app::RestoreAnswer::kRestore;
    if (box.clickedButton() == discard) return app::RestoreAnswer::kDiscard;
    return app::RestoreAnswer::kKeep;
  };
  // Installed on the application, the filter sees the events of every window, which is why
  // eventFilter compares `watched` before it refuses a close.
  qApp->installEventFilter(this);
}

// The filter comes off while keysHeld_ and the other members it reads still exist.
DesktopPlatform::~DesktopPlatform() { qApp->removeEventFilter(this); }

std::string DesktopPlatform::Text() const {
  QString text = QGuiApplication::clipboard()->text();
  return text.toStdString();
}

void DesktopPlatform::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::optional<std::string> DesktopPlatform::ShowOpenDialog(const app::FileDialogOptions& options) {
  return showFileDialog(options, false);
}

std::optional<std::string> DesktopPlatform::ShowSaveDialog(const app::FileDialogOptions& options) {
  return showFileDialog(options, true);
}

// A chosen file makes its folder the next dialog's start; a cancel leaves it.
std::optional<std::string> DesktopPlatform::showFileDialog(const app::FileDialogOptions& options,
                                                           bool save) {
  const std::optional<QString> path = fileDialog(options, save);
  if (!path) return std::nullopt;
  fileDialogFolder_ = QFileInfo(*path).absolutePath();
  return path->toStdString();
}

std::optional<std::string> DesktopPlatform::BrowseForFolder() {
  const std::optional<QString> folder = folderDialog();
  if (!folder) return std::nullopt;
  // Returned with the system's separators, unlike the paths from showFileDialog, which keep Qt's
  // forward slashes. The choice does not move fileDialogFolder_ either.
  return QDir::toNativeSeparators(*folder).toStdString();
}

app::PromptAnswer DesktopPlatform::ShowSavePrompt() {
  // The answer is converted by number, so the values ask() returns and those of app::PromptAnswer
  // must stay in step.
  return static_cast<app::PromptAnswer>(window_.savePrompt().ask());
}

app::RestoreAnswer DesktopPlatform::OfferRestore(const std::string& question) {
  return restoreOffer(QString::fromStdString(question));
}

void DesktopPlatform::OpenRestoredWindow(const std::string& recovery_file) {
  if (restoredWindowOpener) restoredWindowOpener(QString::fromStdString(recovery_file));
}

bool DesktopPlatform::IsKeyDown(int key) {
  // Asks the system for the modifiers as they are now, not as of the last event handled. Other
  // keys are known only from keysHeld_, which also gets the last word on a modifier the query does
  // not report.
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  if (key == app::keys::kControl && (mods & Qt::ControlModifier)) return true;
  if (key == app::keys::kMenu && (mods & Qt::AltModifier)) return true;
  if (key == app::keys::kShiftKey && (mods & Qt::ShiftModifier)) return true;
  return keysHeld_.count(key) > 0;
}

void DesktopPlatform::QueueKeyPress(int key) {
  const int qtKey = qtKeyOf(key);
  if (qtKey == 0) return;
  // Text widgets insert what the event's text says, so the keys that stand for a character carry
  // it; the others are sent with empty text.
  const QString text = key == app::keys::kReturn  ? QStringLiteral("\r")
                       : key == app::keys::kBack  ? QStringLiteral("\b")
                       : key == app::keys::kSpace ? QStringLiteral(" ")
                                                  : QString();
  // Delivered to whatever has the focus when the queue reaches it.
  QTimer::singleShot(0, &mainWindow_, [qtKey, text] {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    // sendEvent returns after delivery, so press and release reach the same widget in order. Both
    // also pass this object's event filter, which enters the key in keysHeld_ and takes it out
    // again.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
  });
}

void DesktopPlatform::SetFocus(app::FocusTarget target) {
  if (QWidget* w = window_.focusTarget(target)) w->setFocus(Qt::OtherFocusReason);
}

bool DesktopPlatform::IsMainWindowActive() { return mainWindow_.isActiveWindow(); }

void DesktopPlatform::StartTimer(app::TimerId id, int interval_ms) {
  // One QTimer per id, made on first use and kept; the reference writes the new pointer straight
  // into the map. Starting an id that already runs begins its interval again instead of adding a
  // second timer.
  QTimer*& timer = timers_[id];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, id] {
      if (workspace_) workspace_->OnTimer(id);
    });
  }
  // The save panel is hidden once; timers of other ids repeat until StopTimer.
  timer->setSingleShot(id == app::TimerId::kHideSavePanel);
  timer->start(interval_ms);
}

void DesktopPlatform::StopTimer(app::TimerId id) {
  // Looked up with find, since [] would leave a null entry for a timer that was never started.
  if (auto it = timers_.find(id); it != timers_.end()) it->second->stop();
}

void DesktopPlatform::ProcessPendingRepaints() {
  // Keys and clicks held back here are not lost: Qt delivers them when events are next processed
  // without this flag.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Override cursors form a stack, so each call with true needs its own call with false.
void DesktopPlatform::SetBusy(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

bool DesktopPlatform::ShowProgress(int done, int total) {
  // The last step closes the dialog: with a total of 3, steps 1 and 2 go on below and step 3 ends
  // here. A negative total, meaning no known end, never meets this test.
  if (total >= 0 && done >= total) {
    if (progress_) {
      progress_->reset();
      progress_->hide();
    }
    return true;
  }
  if (!progress_) {
    progress_ = new QProgressDialog(&mainWindow_);
    progress_->setObjectName(QStringLiteral("progressDialog"));

    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(400);
    // Reaching the maximum must not reset or hide the dialog. A busy bar has 0 both as value and
    // as maximum, so it would meet that condition at every step.
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
  }
  const int maximum = std::max(total, 0);  // 0: a busy bar, no end known
  // A new run shows by a different maximum or by a `done` of 0 or 1. reset() clears the cancel
  // left from an earlier run, which would otherwise stop this one at its first step.
  if (progress_->maximum() != maximum || done <= 1) {
    progress_->reset();
    progress_->setRange(0, maximum);
    progressClock_.start();
  }
  // Without a known end the dialog cannot tell when it is worth showing.
  if (total < 0 && !progress_->isVisible() && progressClock_.elapsed() >= 400) progress_->show();
  progress_->setWindowTitle(total < 0 ? QStringLiteral("Auto-spin")
                                      : QStringLiteral("Saving the copies"));
  progress_->setLabelText(total < 0
                              ? QStringLiteral("Looking up the article's words\u2026")
                              : QStringLiteral("Saving copy %1 of %2\u2026").arg(done).arg(total));
  progress_->setValue(total < 0 ? 0 : done);  // lets the window repaint, and Cancel be pressed
  // User input is let through so that Cancel can be pressed; socket notifiers wait for the main
  // loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  return !progress_->wasCanceled();
}

bool DesktopPlatform::showOpenProgress(int done, int total) {
  if (!openProgress_) {
    openProgress_ = new QProgressDialog(&mainWindow_);
    openProgress_->setObjectName(QStringLiteral("openProgressDialog"));
    openProgress_->setWindowModality(Qt::WindowModal);
    // 1 << 30 milliseconds is about twelve days, so the dialog does not show by its own timer and
    // the check on openClock_ decides.
    openProgress_->setMinimumDuration(1 << 30);  // shown below
    openProgress_->setAutoReset(false);
    openProgress_->setAutoClose(false);
    openProgress_->setWindowTitle(QStringLiteral("Opening the article"));
    // Escape rejects the dialog, which only hides it: it cancels as well.
    connect(openProgress_, &QDialog::rejected, openProgress_, &QProgressDialog::cancel);
  }
  // A run has to begin with done == 0: only this clears an earlier cancel, sets the range,
  // restarts the clock and makes the filter refuse a close. It ends below, at done >= total or by
  // a cancel, and both clear opening_.
  if (done == 0) {
    openProgress_->reset();
    openProgress_->setRange(0, total);
    openClock_.start();
    opening_ = true;
  }
  if (done >= total) {
    openProgress_->reset();
    openProgress_->hide();
    opening_ = false;
    return true;
  }
  // The product is formed in 64 bits, as done * 100 would overflow an int above about 21 million.
  // 150 of 400 gives 15000 / 400, shown as 37.
  openProgress_->setLabelText(
      QStringLiteral("Opening the article: %1 %\u2026").arg(done * 100LL / std::max(total, 1)));
  openProgress_->setValue(done);
  if (!openProgress_->isVisible() && openClock_.elapsed() >= 400) openProgress_->show();
  // Once the modal dialog shows, it keeps the writer's input from the
  // window; before, none is taken at all.
  QCoreApplication::processEvents(openProgress_->isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
  if (!openProgress_->wasCanceled()) return true;
  openProgress_->hide();
  // Cleared here too, because a caller that stops on false makes no final call, and the main
  // window would then go on refusing to close.
  opening_ = false;
  return false;
}

void DesktopPlatform::RunLongWork(const app::LongWorkText& text,
                                  const std::function<void(app::LongWorkProgress&)>& work) {
  task_.run(text, work);
}

void DesktopPlatform::OpenUrl(const std::string& url) { urlOpener(QString::fromStdString(url)); }

void DesktopPlatform::SetWindowTitle(const std::string& title) {
  mainWindow_.setWindowTitle(QString::fromStdString(title));
}

void DesktopPlatform::ProjectFileUsed(const std::string& path) {
  window_.projectFileUsed(QString::fromStdString(path));
}

void DesktopPlatform::CloseMainWindow() {
  // Queued: the window's close runs the workspace's Close, which must not
  // happen inside the workspace's own handler.
  QTimer::singleShot(0, &mainWindow_, [this] { mainWindow_.close(); });
}

void DesktopPlatform::SetCurrentDirectory(const std::string& folder) {
  // This holds for the whole process: relative paths used anywhere in it resolve against the new
  // folder.
  QDir::setCurrent(QString::fromStdString(folder));
}

void DesktopPlatform::ViewChanged(app::ViewPart part) { window_.showView(part); }

bool DesktopPlatform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Some systems report a held key as repeated release and press pairs; skipping repeats keeps
    // the key in the set until it is really let go.
    if (!key->isAutoRepeat()) {
      if (event->type() == QEvent::KeyPress) {
        keysHeld_.insert(virtualKey(key->key()));
      } else {
        keysHeld_.erase(virtualKey(key->key()));
      }
    }
  } else if (event->type() == QEvent::ApplicationDeactivate) {
    // Once another program has the focus, the releases go there, and keys held during the switch
    // would seem down for good.
    keysHeld_.clear();
  } else if (event->type() == QEvent::Close && opening_ && watched == &mainWindow_) {
    event->ignore();  // the window stays while an article is drawn; Cancel ends it
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace brakvel::qt
