// The desktop services the workspace needs and does not own.
//
// The workspace (app/workspace.h) runs every handler of the main window
// headless; whatever reaches beyond its four editors goes through this
// interface: the clipboard, the open/save/folder dialogs, the modal save
// prompt, the keyboard state, the focus of controls that are not editors,
// timers, queued key presses, the web browser, the window title, closing the
// window and the current directory. The Qt program implements it over Qt;
// tests use a scripted fake (app/testing/scripted_platform.h).
//
// Texts are Windows-1252; file and folder paths are passed as the file
// system spells them (bytes as the operating system takes them).
//
// A platform object outlives the workspace that uses it. Everything runs on
// the one user-interface thread (but the work handed to RunLongWork); a
// platform calls back into the workspace only from its event loop (timers),
// never from inside one of these calls, except for the view notifications,
// which must not call back at all.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace app {

// Answer of the save prompt "Would you like to save current project?": the
// prompt window's tag. Closing the prompt in any other way (Escape, its
// window closed) leaves kClosed, which counts as "Cancel".
enum class PromptAnswer { kClosed = 0, kYes = 1, kNo = 2, kCancel = 3 };

// Answer to the offer of a recovery file: load it into the window, delete
// it, or keep it for a later start (also the answer of an offer closed
// without one).
enum class RestoreAnswer { kRestore, kDiscard, kKeep };

// Controls that take the focus and are not one of the four editors (those
// take it through their own editor interface).
enum class FocusTarget {
  kSearchBox,     // the search box
  kSearchPanel,   // the small framed panel around the search box
  kRewritePanel,  // a neutral panel of the Rewrite page
};

// Timers the workspace runs. Once started, the platform calls
// Workspace::OnTimer with the id every interval until the workspace stops
// it; starting a running timer restarts its interval.
enum class TimerId {
  kAutoSave,       // 10000 ms: save the article to the recovery file
  kHideSavePanel,  // 600 ms after "Saved !": hide the save panel (stopped
                   // by its first call)
};

// What changed in the workspace's view state (Workspace::View()); the front
// end reads the new values and shows them.
enum class ViewPart {
  kPage,           // current page and active page-bar label
  kOptions,        // visibility of the option controls
  kSavePanel,      // save panel visibility, link caption, name and count box
  kSearch,         // search box text, "whole word"
  kThesaurusList,  // thesaurus names and the selected one
  kCheckBoxes,     // the option check boxes and the marker style
  kMessage,        // the short message of the status line
};

// A file dialog in the style of the desktop: `filter` is "description|pattern"
// (patterns separated by ";"); `default_ext` (without the dot, or empty) is
// appended by the save dialog to a chosen name that has no extension.
struct FileDialogOptions {
  std::string filter;
  std::string default_ext;
  bool prompt_overwrite = false;  // ask before an existing file is replaced
};

// What long work (Platform::RunLongWork) tells of itself, from the thread
// that runs it.
class LongWorkProgress {
 public:
  virtual ~LongWorkProgress() = default;
  // `done` of `total` steps (a negative total while the end is not known);
  // false once the writer cancelled: the work stops at its next whole step.
  virtual bool Report(int done, int total) = 0;
};

// The words of long work's progress: the dialog's title and its line, in
// which "%1" and "%2" stand for the steps done and the total.
struct LongWorkText {
  std::string title;
  std::string step;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Clipboard, plain text (Windows-1252).
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;

  // Dialogs: the chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> ShowOpenDialog(const FileDialogOptions& options) = 0;
  virtual std::optional<std::string> ShowSaveDialog(const FileDialogOptions& options) = 0;
  // Asks for an existing folder; its path without a trailing delimiter
  // (except a root such as "/").
  virtual std::optional<std::string> BrowseForFolder() = 0;

  // Shows the save prompt modally and returns how it was closed.
  virtual PromptAnswer ShowSavePrompt() = 0;
  // Offers a recovery file back: `question` names its time and project
  // ("Restore the article you were writing at 10:42?").
  virtual RestoreAnswer OfferRestore(const std::string& question) = 0;
  // Opens another window that takes over a recovery file of a window no
  // longer running as its own article (Workspace::RestoreOnShow).
  virtual void OpenRestoredWindow(const std::string& recovery_file) = 0;

  // Whether a key (a virtual-key code of app::keys) is held at the time of
  // the current event.
  virtual bool IsKeyDown(int key) = 0;
  // Queues a press of a key (app::keys) to the control that has the focus;
  // it is processed after the current handler returns.
  virtual void QueueKeyPress(int key) = 0;

  virtual void SetFocus(FocusTarget target) = 0;
  // Whether the main window is the active window of the desktop.
  virtual bool IsMainWindowActive() = 0;

  virtual void StartTimer(TimerId id, int interval_ms) = 0;
  virtual void StopTimer(TimerId id) = 0;

  // Lets pending repaints happen before a handler goes on.
  virtual void ProcessPendingRepaints() = 0;
  // On while a command that may take seconds runs (hundreds of copies to
  // compare): the desktop shows a wait cursor. Calls nest.
  virtual void SetBusy(bool on) { (void)on; }
  // Progress of a long command (`done` of `total`; a negative total when the
  // end is not known), shown with a Cancel button once it takes a moment;
  // false when the writer cancelled. The command ends its progress with
  // done == total >= 0 (also when it stops early).
  virtual bool ShowProgress(int done, int total) {
    (void)done;
    (void)total;
    return true;
  }

  // Runs `work` to its end and throws here what it threw. The work must
  // touch nothing the user-interface thread uses (it reads its own copies):
  // the desktop runs it on a worker thread while the window keeps
  // repainting and the writer's input to the window is held back, and shows
  // the progress with Cancel once it takes a moment. This default runs it
  // on the calling thread, its progress told through ShowProgress.
  virtual void RunLongWork(const LongWorkText& text,
                           const std::function<void(LongWorkProgress&)>& work) {
    (void)text;
    RunHere(*this, work);
  }
  // Runs `work` on this thread, its progress told through ShowProgress (and
  // ended with done == total when it ends).
  static void RunHere(Platform& platform, const std::function<void(LongWorkProgress&)>& work) {
    struct Here final : LongWorkProgress {
      explicit Here(Platform& p) : platform(p) {}
      bool Report(int done, int total) override {
        last = std::max(total, 0);
        return platform.ShowProgress(done, total);
      }
      Platform& platform;
      int last = 0;
    } here(platform);
    struct End {
      Here& here;
      ~End() { here.platform.ShowProgress(here.last, here.last); }
    } end{here};
    work(here);
  }

  // Hands a web address to the desktop's default browser.
  virtual void OpenUrl(const std::string& url) = 0;
  virtual void SetWindowTitle(const std::string& title) = 0;
  // A project file was opened or saved (for the recent files).
  virtual void ProjectFileUsed(const std::string& path) { (void)path; }
  // Closes the main window; the front end then calls Workspace::Close.
  virtual void CloseMainWindow() = 0;
  // Makes a folder the process's current working directory.
  virtual void SetCurrentDirectory(const std::string& folder) = 0;

  // The view state changed; see ViewPart. Must not call back into the
  // workspace.
  virtual void ViewChanged(ViewPart part) = 0;
};

// Platform::SetBusy on for as long as it lives.
class BusyScope {
 public:
  explicit BusyScope(Platform& platform) : platform_(platform) { platform_.SetBusy(true); }
  ~BusyScope() { platform_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Platform& platform_;
};

}  // namespace app
