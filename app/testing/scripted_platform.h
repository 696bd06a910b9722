// A scripted Platform for headless workspace tests.
//
// Dialog and prompt answers are queued by the test before the handler runs;
// a dialog or prompt with no answer queued counts as cancelled. Everything
// the workspace asks of the desktop is recorded in `log` (one line per call)
// so a test can check what happened and in which order.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/platform.h"

namespace app::testing {

class ScriptedPlatform : public Platform {
 public:
  // Script.
  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<std::string>> save_answers;
  std::deque<std::optional<std::string>> folder_answers;
  std::deque<PromptAnswer> prompt_answers;
  std::deque<RestoreAnswer> restore_answers;  // none queued: kKeep
  std::vector<std::string> restored_windows;  // recovery files opened in windows of their own
  std::set<int> keys_down;
  bool main_window_active = true;

  // Record.
  std::vector<std::string> log;
  std::string clipboard;
  std::string title;
  std::vector<std::string> files_used;    // ProjectFileUsed, in order
  std::map<TimerId, int> running_timers;  // id -> interval
  int prompts_shown = 0;
  std::vector<std::string> restore_questions;
  int save_dialogs_shown = 0;
  int open_dialogs_shown = 0;
  bool window_closed = false;
  std::vector<FileDialogOptions> dialogs;
  int busy = 0;        // SetBusy(true) calls not yet ended
  int busy_calls = 0;  // SetBusy(true) calls in all

  // ShowProgress answers false (Cancel) once `done` reaches cancel_at.
  int cancel_at = 0;  // 0: never
  std::vector<std::pair<int, int>> progress;
  bool ShowProgress(int done, int total) override {
    progress.emplace_back(done, total);
    return cancel_at == 0 || done < cancel_at;
  }
  void SetBusy(bool on) override {
    busy += on ? 1 : -1;
    busy_calls += on ? 1 : 0;
  }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(const std::string& text) override {
    clipboard = text;
    log.push_back("clipboard");
  }
  std::optional<std::string> ShowOpenDialog(const FileDialogOptions& options) override {
    ++open_dialogs_shown;
    dialogs.push_back(options);
    log.push_back("open dialog");
    return Next(open_answers);
  }
  std::optional<std::string> ShowSaveDialog(const FileDialogOptions& options) override {
    ++save_dialogs_shown;
    dialogs.push_back(options);
    log.push_back("save dialog");
    return Next(save_answers);
  }
  std::optional<std::string> BrowseForFolder() override {
    log.push_back("folder dialog");
    return Next(folder_answers);
  }
  PromptAnswer ShowSavePrompt() override {
    ++prompts_shown;
    log.push_back("prompt");
    if (prompt_answers.empty()) return PromptAnswer::kClosed;
    PromptAnswer answer = prompt_answers.front();
    prompt_answers.pop_front();
    return answer;
  }
  RestoreAnswer OfferRestore(const std::string& question) override {
    restore_questions.push_back(question);
    log.push_back("restore offer");
    if (restore_answers.empty()) return RestoreAnswer::kKeep;
    RestoreAnswer answer = restore_answers.front();
    restore_answers.pop_front();
    return answer;
  }
  void OpenRestoredWindow(const std::string& recovery_file) override {
    restored_windows.push_back(recovery_file);
  }
  bool IsKeyDown(int key) override { return keys_down.count(key) > 0; }
  void QueueKeyPress(int key) override { log.push_back("queue key " + std::to_string(key)); }
  void SetFocus(FocusTarget target) override {
    log.push_back("focus " + std::to_string(static_cast<int>(target)));
  }
  bool IsMainWindowActive() override { return main_window_active; }
  void StartTimer(TimerId id, int interval_ms) override {
    running_timers[id] = interval_ms;
    log.push_back("start timer " + std::to_string(static_cast<int>(id)));
  }
  void StopTimer(TimerId id) override { running_timers.erase(id); }
  void ProcessPendingRepaints() override { log.push_back("repaint"); }
  void OpenUrl(const std::string& url) override { log.push_back("url " + url); }
  void SetWindowTitle(const std::string& text) override { title = text; }
  void ProjectFileUsed(const std::string& path) override { files_used.push_back(path); }
  void CloseMainWindow() override {
    window_closed = true;
    log.push_back("close window");
  }
  void SetCurrentDirectory(const std::string& folder) override { log.push_back("cd " + folder); }
  void ViewChanged(ViewPart part) override {
    log.push_back("view " + std::to_string(static_cast<int>(part)));
  }

  bool TimerRunning(TimerId id) const { return running_timers.count(id) > 0; }

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace app::testing
