// Projects: the save prompt, the "New project", "Open project", "Save
// project" and "Save project as" commands, the window title, and closing
// through the close zone.
#include <exception>
#include <string>

#include "app/atomic_file.h"
#include "app/highlight.h"
#include "app/messages.h"
#include "app/plain_reason.h"
#include "app/workspace.h"

namespace app {

namespace {

const FileDialogOptions kSaveProjectDialog{"Article rewriter file (.rew)|*.rew", "rew", true};
constexpr const char* kProjectExtension = ".rew";
const FileDialogOptions kOpenProjectDialog{
    "Article rewriter file , text files (.rew .txt)|*.rew;*.txt", "", false};

}  // namespace

bool Workspace::ArticleChanged() const { return article_.Text() != saved_text_; }

AskAnswer Workspace::Ask() {
  if (!ArticleChanged()) return AskAnswer::kNotAsked;
  switch (platform_.ShowSavePrompt()) {
    case PromptAnswer::kYes:
      SaveProjectOrThrow();
      return AskAnswer::kYes;
    case PromptAnswer::kCancel:
    case PromptAnswer::kClosed:
      return AskAnswer::kCancel;
    case PromptAnswer::kNo:
      break;
  }
  return AskAnswer::kNo;
}

void Workspace::SaveProject() {
  Handle([&] {
    try {
      SaveProjectOrThrow();
    } catch (const std::exception& e) {
      ShowMessage(fmt::format(kMsgNotSaved, PlainReason(e)));
    }
  });
}

void Workspace::SaveProjectAs() {
  Handle([&] {
    try {
      SaveProjectTo(platform_.ShowSaveDialog(kSaveProjectDialog));
    } catch (const std::exception& e) {
      ShowMessage(fmt::format(kMsgNotSaved, PlainReason(e)));
    }
  });
}

// A project opened from or saved to a .rew file is saved there again; a
// text file opened, or no file yet, asks where.
void Workspace::SaveProjectOrThrow() {
  if (project_path_.extension() == kProjectExtension) {
    SaveProjectTo(project_path_.string());
  } else {
    SaveProjectTo(platform_.ShowSaveDialog(kSaveProjectDialog));
  }
}

void Workspace::SaveProjectTo(const std::optional<std::string>& path) {
  if (!path) return;
  // Saved projects never carry the search highlighting; it is not put back.
  RemoveHighlight(article_);
  WriteFileAtomically(*path, article_.SaveToString());
  saved_text_ = article_.Text();
  SetProjectPath(*path);
  recovery_.Remove();  // saved: nothing left to recover
  if (view_.message.rfind(kMsgNotSaved, 0) == 0 || auto_save_failed_) ShowMessage("");
}

void Workspace::SetProjectPath(const std::filesystem::path& path) {
  project_path_ = path;
  unsaved_mark_ = false;
  recovery_.SetProject(path);
  if (!path.empty()) platform_.ProjectFileUsed(path.string());
  ShowTitle();
}

std::string Workspace::WindowTitle() const {
  const std::string name =
      project_path_.empty() ? std::string("Untitled") : project_path_.filename().string();
  return (unsaved_mark_ ? "*" : "") + name + " \u2013 " + kProgramName;
}

void Workspace::ShowTitle() {
  const std::string title = WindowTitle();
  if (title == shown_title_) return;
  shown_title_ = title;
  platform_.SetWindowTitle(title);
}

void Workspace::ClearProjectEditors() {
  // Undo brings the article of the project before back.
  article_.BeginUndoStep({}, {});
  article_.Clear();
  ClearOtherEditors();
}

void Workspace::ClearOtherEditors() {
  synonyms_.Clear();
  ClearVariationPanel();
  // The copy of the project before goes with it (and "Copy to clipboard"
  // copies nothing of it).
  result_.Clear();
  ShowMessage("");
  article_.SetFocus();
}

void Workspace::OpenProject() {
  Handle([&] {
    const AskAnswer answer = Ask();
    if (answer == AskAnswer::kCancel || (answer == AskAnswer::kYes && ArticleChanged())) return;
    std::optional<std::string> path = platform_.ShowOpenDialog(kOpenProjectDialog);
    if (!path) return;
    LoadProject(*path);
  });
}

void Workspace::OpenFile(const std::string& path) {
  Handle([&] {
    const AskAnswer answer = Ask();
    if (answer == AskAnswer::kCancel || (answer == AskAnswer::kYes && ArticleChanged())) return;
    LoadProject(path);
  });
}

void Workspace::LoadProject(const std::string& path) {
  // Read before anything is cleared: a file that cannot be read leaves the
  // article as it was, and says why.
  std::string content;
  try {
    content = ReadWholeFile(path);
  } catch (const std::exception& e) {
    ShowMessage(fmt::format(kMsgNotOpened, path, PlainReason(e)));
    throw;
  }
  std::string previous = article_.SaveToString();
  // The article is loaded before anything else is cleared: a load the
  // writer cancels (a long one, where the front end offers it) leaves the
  // project as it was. Undo brings the article of the project before back.
  article_.BeginUndoStep({}, {});
  // The load's caret events look nothing up (a cancelled load leaves no
  // trace); the caret of the article opened is followed below.
  struct Quiet {
    bool& busy;
    bool was;
    ~Quiet() { busy = was; }
  } quiet{flags_.busy, flags_.busy};
  flags_.busy = true;
  try {
    article_.LoadFromString(content);
  } catch (const LoadCancelled&) {
    // The editor told of the load and of its undoing: the mark follows
    // the text as it is again.
    unsaved_mark_ = ArticleChanged();
    ShowTitle();
    ShowMessage(fmt::format(kMsgOpenCancelled, path));
    throw;
  } catch (const std::exception& e) {
    article_.LoadFromString(previous);
    ShowMessage(fmt::format(kMsgNotOpened, path, PlainReason(e)));
    throw;
  }
  flags_.busy = quiet.was;
  ClearOtherEditors();
  // The variation panel follows the caret of the article now open, as
  // after a click.
  ArticleSelectionChanged();
  saved_text_ = article_.Text();
  SetProjectPath(path);
  RunSearch();  // the match count follows the article now open
}

void Workspace::NewProject() {
  Handle([&] {
    AskAnswer answer = Ask();
    // After "Yes" a new project starts once the save went through.
    if (answer == AskAnswer::kCancel || (answer == AskAnswer::kYes && ArticleChanged())) return;
    ClearProjectEditors();
    saved_text_.clear();
    SetProjectPath({});
    RunSearch();
  });
}

void Workspace::CloseZoneClicked() {
  Handle([&] {
    if (QueryClose()) platform_.CloseMainWindow();
  });
}

}  // namespace app
