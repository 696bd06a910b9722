// Projects: the save prompt and the "New project", "Open project" and
// "Save project" commands, and closing through the close zone.
#include <exception>
#include <string>

#include "app/atomic_file.h"
#include "app/highlight.h"
#include "app/workspace.h"

namespace app {

namespace {

const FileDialogOptions kSaveProjectDialog{"Article rewriter file (.rew)|*.rew", "rew", true};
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
  Handle([&] { SaveProjectOrThrow(); });
}

void Workspace::SaveProjectOrThrow() {
  std::optional<std::string> path = platform_.ShowSaveDialog(kSaveProjectDialog);
  if (!path) return;
  // Saved projects never carry the search highlighting; it is not put back.
  RemoveHighlight(article_);
  WriteFileAtomically(*path, article_.SaveToString());
  saved_text_ = article_.Text();
  recovery_.SetProject(*path);
}

void Workspace::ClearProjectEditors() {
  article_.Clear();
  synonyms_.Clear();
  ClearVariationPanel();
  article_.SetFocus();
}

void Workspace::OpenProject() {
  Handle([&] {
    const AskAnswer answer = Ask();
    if (answer == AskAnswer::kCancel || (answer == AskAnswer::kYes && ArticleChanged())) return;
    std::optional<std::string> path = platform_.ShowOpenDialog(kOpenProjectDialog);
    if (!path) return;
    // Read before anything is cleared: a file that cannot be read leaves the
    // article as it was.
    std::string content = ReadWholeFile(*path);
    std::string previous = article_.SaveToString();
    ClearProjectEditors();
    try {
      article_.LoadFromString(content);
    } catch (const std::exception&) {
      article_.LoadFromString(previous);
      throw;
    }
    saved_text_ = article_.Text();
    recovery_.SetProject(*path);
  });
}

void Workspace::NewProject() {
  Handle([&] {
    AskAnswer answer = Ask();
    // After "Yes" a new project starts once the save went through.
    if (answer == AskAnswer::kCancel || (answer == AskAnswer::kYes && ArticleChanged())) return;
    ClearProjectEditors();
    saved_text_.clear();
    recovery_.SetProject({});
  });
}

void Workspace::CloseZoneClicked() {
  Handle([&] {
    if (QueryClose()) platform_.CloseMainWindow();
  });
}

}  // namespace app
