// DesktopPlatform: the workspace's desktop services over Qt.
//
// Clipboard, file and folder dialogs, the save prompt, the keyboard state
// (read from the keys actually held at the event), the focus of the search
// box and the neutral panels, timers, queued key presses, the browser, the
// window title and closing the window. The main window creates it, owns it
// and hands it to the workspace; what concerns the window's own widgets goes
// back to the window through the Window interface below.
//
// Tests replace the file and folder dialogs through fileDialog and
// folderDialog; the save prompt stays the real one.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "app/platform.h"
#include "app/qt/background_task.h"
#include "app/rich_editor.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace app {
class Workspace;
}

namespace brakvel::qt {

class SavePrompt;

class DesktopPlatform : public QObject, public app::Platform, public app::Clipboard {
  Q_OBJECT
 public:
  // What the platform needs of the main window.
  class Window {
   public:
    virtual ~Window() = default;
    virtual QWidget* focusTarget(app::FocusTarget target) = 0;
    virtual void showView(app::ViewPart part) = 0;
    virtual SavePrompt& savePrompt() = 0;
    virtual void projectFileUsed(const QString& path) { (void)path; }
  };

  DesktopPlatform(QWidget& mainWindow, Window& window);
  ~DesktopPlatform() override;

  // The workspace that receives the timers; set once it exists.
  void setWorkspace(app::Workspace* workspace) { workspace_ = workspace; }

  // The dialogs: save = false asks for a file to open. Empty: cancelled.
  std::function<std::optional<QString>(const app::FileDialogOptions&, bool save)> fileDialog;
  std::function<std::optional<QString>()> folderDialog;
  // The offer of a recovery file (a message box unless replaced).
  std::function<app::RestoreAnswer(const QString& question)> restoreOffer;
  // Opens a window of its own for a further recovery file restored at start
  // (MainWindow::restoreOnShow); unset, the file stays for the next start.
  std::function<void(const QString& recoveryFile)> restoredWindowOpener;
  // The folder the Open and Save dialogs start in: the folder of the file last
  // chosen in either (empty before the first: the home folder).
  const QString& fileDialogFolder() const { return fileDialogFolder_; }
  void setFileDialogFolder(const QString& folder) { fileDialogFolder_ = folder; }
  // Where web addresses go (the desktop's browser unless replaced).
  std::function<void(const QString&)> urlOpener;

  // app::Clipboard, used by the editors.
  std::string Text() const override;
  void SetText(const std::string& text) override;

  // app::Platform
  std::string ClipboardText() override { return Text(); }
  void SetClipboardText(const std::string& text) override { SetText(text); }
  std::optional<std::string> ShowOpenDialog(const app::FileDialogOptions& options) override;
  std::optional<std::string> ShowSaveDialog(const app::FileDialogOptions& options) override;
  std::optional<std::string> BrowseForFolder() override;
  app::PromptAnswer ShowSavePrompt() override;
  app::RestoreAnswer OfferRestore(const std::string& question) override;
  void OpenRestoredWindow(const std::string& recovery_file) override;
  bool IsKeyDown(int key) override;
  void QueueKeyPress(int key) override;
  void SetFocus(app::FocusTarget target) override;
  bool IsMainWindowActive() override;
  void StartTimer(app::TimerId id, int interval_ms) override;
  void StopTimer(app::TimerId id) override;
  void ProcessPendingRepaints() override;
  void SetBusy(bool on) override;
  // Progress of work on this thread (Auto-spin with a context model): a
  // progress dialog with Cancel, shown once the work takes 400 ms; the
  // window repaints while it runs.
  bool ShowProgress(int done, int total) override;
  // On a worker thread (BackgroundTask), with a progress dialog and Cancel
  // once the work takes 400 ms.
  void RunLongWork(const app::LongWorkText& text,
                   const std::function<void(app::LongWorkProgress&)>& work) override;
  QProgressDialog* progressDialog() const { return task_.dialog(); }
  // Progress of opening a long article on the window's thread
  // (QtRichEditor::setLoadProgress): a dialog with Cancel once it takes
  // 400 ms; events go on meanwhile, but none of the writer's input to the
  // window. False once cancelled.
  bool showOpenProgress(int done, int total);
  QProgressDialog* openProgressDialog() const { return openProgress_; }
  bool longWorkRunning() const { return task_.running(); }
  void OpenUrl(const std::string& url) override;
  void SetWindowTitle(const std::string& title) override;
  void ProjectFileUsed(const std::string& path) override;
  void CloseMainWindow() override;
  void SetCurrentDirectory(const std::string& folder) override;
  void ViewChanged(app::ViewPart part) override;

 protected:
  // Keeps the set of keys held down, application-wide.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<std::string> showFileDialog(const app::FileDialogOptions& options, bool save);

  QWidget& mainWindow_;
  Window& window_;
  app::Workspace* workspace_ = nullptr;
  std::map<app::TimerId, QTimer*> timers_;
  std::set<int> keysHeld_;  // virtual-key codes
  QString fileDialogFolder_;
  QProgressDialog* progress_ = nullptr;
  QElapsedTimer progressClock_;
  BackgroundTask task_;
  QProgressDialog* openProgress_ = nullptr;
  QElapsedTimer openClock_;
  bool opening_ = false;  // an article is being drawn with progress
};

// A file dialog filter of the desktop's form ("text|*.a;*.b") as Qt's
// ("text (*.a *.b)").
QString qtFilter(const std::string& filter);

}  // namespace brakvel::qt
