// Projects: the save prompt's decisions, opening and saving .rew files, and
// bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>

#include "app/testing/workspace_fixture.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::WorkspaceTest;

// Tests of the project commands. Each test queues its answers to the prompts and file dialogs in
// `platform`, runs the commands and then looks at the article, the title, the message and the
// files in `out`.
class ProjectTest : public WorkspaceTest {
 protected:
  void SetUp() override { StartAndShow(); }
  // The full path of a file in `out`. The name is taken as given, extension included, so it serves
  // for text files as well.
  std::string Rew(const std::string& name) const { return (out / name).string(); }
};

// The save prompt over the commands that ask. Each case starts from an
// article that was typed ("typed") or is empty (""), runs its commands with
// the scripted answers, and checks what was asked and what became of it.
TEST_F(ProjectTest, SavePromptDecisions) {
  enum Command { kNew, kOpen, kSave, kCloseZone };
  using P = PromptAnswer;
  // What goes in and what is expected. In `saves` and `opens` a nullopt is a dialog the writer
  // cancels; `prompts_shown` and `open_dialogs` count over all the commands of the case.
  struct Case {
    const char* name;
    std::string article;
    std::vector<Command> commands;
    std::vector<P> prompts;
    std::vector<std::optional<std::string>> saves;  // file names in `out`
    std::vector<std::optional<std::string>> opens;
    int prompts_shown;
    int open_dialogs;
    bool closed;
    std::string article_after;
    std::vector<std::string> files_written;
  } cases[] = {
      {"fresh start: new does not ask", "", {kNew}, {}, {}, {}, 0, 0, false, "", {}},
      {"fresh start: open does not ask", "", {kOpen}, {}, {}, {std::nullopt}, 0, 1, false, "", {}},
      {"fresh start: close zone closes", "", {kCloseZone}, {}, {}, {}, 0, 0, true, "", {}},
      {"changed: cancel keeps all",
       "typed",
       {kNew},
       {P::kCancel},
       {},
       {},
       1,
       0,
       false,
       "typed",
       {}},
      {"changed: no clears", "typed", {kNew}, {P::kNo}, {}, {}, 1, 0, false, "", {}},
      {"prompt closed counts as cancel",
       "typed",
       {kNew},
       {P::kClosed},
       {},
       {},
       1,
       0,
       false,
       "typed",
       {}},
      {"yes on new saves and starts a new project; next new does not ask",
       "typed",
       {kNew, kNew},
       {P::kYes},
       {"a.rew"},
       {},
       1,
       0,
       false,
       "",
       {"a.rew"}},
      {"cancel, save, close zone: closes unasked",
       "typed",
       {kCloseZone, kSave, kCloseZone},
       {P::kCancel},
       {"b.rew"},
       {},
       1,
       0,
       true,
       "typed",
       {"b.rew"}},
      {"yes, save dialog cancelled: open stops",
       "typed",
       {kOpen},
       {P::kYes},
       {std::nullopt},
       {std::nullopt},
       1,
       0,
       false,
       "typed",
       {}},
      {"yes, save dialog cancelled: close zone stays open",
       "typed",
       {kCloseZone},
       {P::kYes},
       {std::nullopt},
       {},
       1,
       0,
       false,
       "typed",
       {}},
      {"yes, saved: close zone closes",
       "typed",
       {kCloseZone},
       {P::kYes},
       {"c.rew"},
       {},
       1,
       0,
       true,
       "typed",
       {"c.rew"}},
      {"no on close zone closes", "typed", {kCloseZone}, {P::kNo}, {}, {}, 1, 0, true, "typed", {}},
      {"cancel on close zone stays open",
       "typed",
       {kCloseZone},
       {P::kCancel},
       {},
       {},
       1,
       0,
       false,
       "typed",
       {}},
      {"cancel on open stops before the dialog",
       "typed",
       {kOpen},
       {P::kCancel},
       {},
       {},
       1,
       0,
       false,
       "typed",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counters, the unused answers and the closed flag of the case before must go, and the
    // workspace is built anew so that it has no project path and no saved text.
    platform = {};
    fs::remove_all(out.path());
    fs::create_directory(out.path());
    Make();
    ws->Start();
    ws->Shown();
    if (!c.article.empty()) article.TypeText(c.article);
    for (P p : c.prompts) platform.prompt_answers.push_back(p);
    // A file name becomes a path in `out`; nullopt is passed on as it is and cancels the dialog.
    for (const auto& s : c.saves) platform.save_answers.push_back(s ? std::optional(Rew(*s)) : s);
    for (const auto& o : c.opens) platform.open_answers.push_back(o ? std::optional(Rew(*o)) : o);
    // In "cancel, save, close zone" the first close asks and is cancelled, the save makes the
    // article equal to the saved text, and the second close goes through unasked: one prompt,
    // window closed. With "Yes" and a cancelled save dialog nothing is thrown, but the article
    // still counts as changed, and that is what stops the command.
    for (Command command : c.commands) {
      switch (command) {
        case kNew:
          ws->NewProject();
          break;
        case kOpen:
          ws->OpenProject();
          break;
        case kSave:
          ws->SaveProject();
          break;
        case kCloseZone:
          ws->CloseZoneClicked();
          break;
      }
    }
    EXPECT_EQ(platform.prompts_shown, c.prompts_shown);
    EXPECT_EQ(platform.open_dialogs_shown, c.open_dialogs);
    EXPECT_EQ(platform.window_closed, c.closed);
    EXPECT_EQ(article.Text(), c.article_after);
    for (const std::string& file : c.files_written) EXPECT_TRUE(out.Exists(file)) << file;
  }
}

TEST_F(ProjectTest, SaveDialogAndOpenDialogLookLikeTheDesktops) {
  article.TypeText("x");
  platform.save_answers.push_back(Rew("x.rew"));
  ws->SaveProject();
  platform.open_answers.push_back(std::nullopt);
  // The save before it left nothing unsaved, so no prompt comes first and the second recorded
  // dialog is the one for opening.
  ws->OpenProject();
  ASSERT_EQ(platform.dialogs.size(), 2u);
  EXPECT_EQ(platform.dialogs[0].filter, "Article rewriter file (.rew)|*.rew");
  EXPECT_EQ(platform.dialogs[0].default_ext, "rew");
  EXPECT_TRUE(platform.dialogs[0].prompt_overwrite);
  EXPECT_EQ(platform.dialogs[1].filter,
            "Article rewriter file , text files (.rew .txt)|*.rew;*.txt");
}

TEST_F(ProjectTest, RestoredRecoveryFileCountsAsChanged) {
  // The running workspace goes first, so that the recovery file is in place before a new one
  // starts and offers to restore it.
  ws.reset();
  MemoryEditor before;
  before.SetText("restored");
  LeaveOrphan(before.SaveToString());
  platform.restore_answers.push_back(RestoreAnswer::kRestore);
  StartAndShow();
  ASSERT_EQ(article.Text(), "restored");
  ws->NewProject();  // closed prompt: counts as "Cancel"
  // The restored text differs from the saved text, which is empty after a start, so the command
  // asks although nothing was typed.
  EXPECT_EQ(platform.prompts_shown, 1);
  EXPECT_EQ(article.Text(), "restored");
  platform.prompt_answers.push_back(PromptAnswer::kNo);
  ws->NewProject();
  EXPECT_EQ(article.Text(), "");
}

TEST_F(ProjectTest, SaveAndReopenKeepTheGroupColoursButNotTheHighlighting) {
  article.SetText("<a~b> <c~d> <e~f> <g~h> cat");
  const Color colours[] = {Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(0, 128, 0), Rgb(128, 0, 128)};
  // Each group is five characters and a space, so the groups start at 0, 6, 12 and 18.
  for (int i = 0; i < 4; ++i) Colour(article, i * 6, 5, colours[i]);
  ws->SetSearchText("cat");
  result.SetText("cat in the result");
  ws->RunSearch();
  platform.save_answers.push_back(Rew("p.rew"));
  ws->SaveProject();
  EXPECT_FALSE(ws->ArticleChanged());
  // Saving took the highlighting off the article for good; the result keeps its own.
  EXPECT_EQ(Highlights(article), std::string(article.Text().size(), '.'));
  // Saving clears the highlighting of the article only, as only the article is written to the
  // file.
  EXPECT_EQ(Highlights(result).substr(0, 4), "xxx.");

  ws->NewProject();
  EXPECT_EQ(article.Text(), "");
  platform.open_answers.push_back(Rew("p.rew"));
  ws->OpenProject();
  EXPECT_EQ(article.Text(), "<a~b> <c~d> <e~f> <g~h> cat");
  EXPECT_FALSE(ws->ArticleChanged());
  for (int i = 0; i < 4; ++i) {
    // Looks at the letter after the opening bracket, one character inside each group.
    article.Select(i * 6 + 1, 1);
    EXPECT_EQ(article.SelColor(), colours[i]) << i;
  }
  EXPECT_EQ(Highlights(article), std::string(article.Text().size(), '.'));
}

TEST_F(ProjectTest, PlainTextOpensUnformattedAndSavesAsRichText) {
  // Neither file holds rich text, whatever its extension says: the content decides how it is
  // loaded. The braces check that they alone are not taken for formatting.
  for (std::string name : {"plain.txt", "not-rich.rew"}) {
    SCOPED_TRACE(name);
    out.Write(name, "first line\r\n{not rtf}");
    platform.prompt_answers.push_back(PromptAnswer::kNo);
    platform.open_answers.push_back(Rew(name));
    ws->OpenProject();
    EXPECT_EQ(article.Text(), "first line\r\n{not rtf}");
    // Opening takes the loaded text as the saved text, so a file just opened does not count as
    // changed.
    EXPECT_FALSE(ws->ArticleChanged());
    article.Select(0, 1);
    EXPECT_EQ(article.SelFormat(), ws->ArticleDefaultFormat());
    platform.save_answers.push_back(Rew(name + ".rew"));
    ws->SaveProjectAs();
    // The saved file must begin with the rich text header, even for a project that came from plain
    // text.
    EXPECT_EQ(out.Read(name + ".rew").rfind("{\\rtf", 0), 0u);
  }
}

TEST_F(ProjectTest, OpeningClearsTheSynonymViewAndTheProtectedVariationPanel) {
  out.Write("a.txt", "opened");
  synonyms.SetText("big , large");
  // Protected text resists ordinary editing, so this checks that clearing the panel for a new
  // project removes it all the same.
  variations.SetText("word\r\ntemplate");
  variations.SelectAll();
  variations.SetSelProtected(true);
  platform.open_answers.push_back(Rew("a.txt"));
  ws->OpenProject();
  EXPECT_EQ(synonyms.Text(), "");
  // The protected lines went; the loaded article's caret fills the panel anew.
  EXPECT_EQ(variations.Text(), "opened");
  EXPECT_FALSE(ws->Flags().mouse_down);
  EXPECT_TRUE(article.Focused());
}

TEST_F(ProjectTest, UnreadableFileLeavesTheArticleAsItWas) {
  article.TypeText("precious");
  fs::create_directory(out / "folder.rew");
  // Both paths fail while the file is read, before the editor or its undo steps are touched: one
  // does not exist, the other is a folder with a project's extension.
  for (std::string path : {Rew("missing.rew"), Rew("folder.rew")}) {
    SCOPED_TRACE(path);
    // One answer for each round, because the article is still unsaved after the failed open and
    // the prompt comes again.
    platform.prompt_answers.push_back(PromptAnswer::kNo);
    platform.open_answers.push_back(path);
    ws->OpenProject();
    EXPECT_EQ(article.Text(), "precious");
    EXPECT_TRUE(ws->ArticleChanged());
  }
}

// An editor whose loading fails on content that starts with "FAIL", as a
// desktop control may on a document it cannot take.
class PickyEditor : public MemoryEditor {
 public:
  using MemoryEditor::MemoryEditor;
  // Reading the stream to look at its start uses it up, so the base class gets a second stream
  // over the same content.
  void LoadFromStream(std::istream& in) override {
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.rfind("FAIL", 0) == 0) throw EFileError("cannot load");
    std::istringstream again(content);
    MemoryEditor::LoadFromStream(again);
  }
};

TEST_F(ProjectTest, ContentTheEditorCannotLoadLeavesTheArticleAsItWas) {
  // The fixture's workspace has to go, since the one built here uses the same panels and platform,
  // with the picky editor as its article.
  ws.reset();
  PickyEditor picky(&focus);
  Workspace workspace({picky, synonyms, variations, result}, platform, thesaurus,
                      {program.path(), StateFolder(), launch.path(), {}, {}});
  workspace.Start();
  picky.TypeText("precious");
  Colour(picky, 0, 3, Rgb(0, 0, 255));
  // The file itself can be read, so the failure comes only when the editor loads it. By then the
  // old article has been kept as rich text and is loaded back from there.
  out.Write("bad.rew", "FAIL{\\rtf1 ...");
  platform.prompt_answers.push_back(PromptAnswer::kNo);
  platform.open_answers.push_back(Rew("bad.rew"));
  workspace.OpenProject();
  EXPECT_EQ(picky.Text(), "precious");
  // The blue of the first letters shows that the article came back with its formatting, not just
  // its text.
  picky.Select(0, 1);
  EXPECT_EQ(picky.SelColor(), Rgb(0, 0, 255));
  EXPECT_TRUE(workspace.ArticleChanged());
}

TEST_F(ProjectTest, FailedSaveKeepsTheArticleChanged) {
  out.Write("file", "");
  article.TypeText("unsaved");
  platform.save_answers.push_back(Rew("file") + "/p.rew");  // no folder can be made there
  ws->SaveProject();
  EXPECT_TRUE(ws->ArticleChanged());
  // The saved text is taken over only after the file was written, so a failed write leaves it
  // empty as at the start.
  EXPECT_EQ(ws->SavedText(), "");

  // A read-only project file is not replaced either.
  out.Write("locked.rew", "old");
  fs::permissions(out / "locked.rew", fs::perms::owner_read);
  // The failed save gave the project no path, so this save opens the dialog again.
  platform.save_answers.push_back(Rew("locked.rew"));
  ws->SaveProject();
  EXPECT_EQ(out.Read("locked.rew"), "old");
  EXPECT_TRUE(ws->ArticleChanged());
}

// The failed save throws out of Ask(), which ends the command before it reaches the open dialog or
// closes the window.
TEST_F(ProjectTest, YesWithAFailedSaveStopsOpenAndClose) {
  out.Write("file", "");
  article.TypeText("unsaved");
  for (int round = 0; round < 2; ++round) {
    platform.prompt_answers.push_back(PromptAnswer::kYes);
    platform.save_answers.push_back(Rew("file") + "/p.rew");
    // Queued but not to be used: the count of open dialogs must stay at 0.
    platform.open_answers.push_back(Rew("other.txt"));
    if (round == 0)
      ws->OpenProject();
    else
      ws->CloseZoneClicked();
  }
  EXPECT_EQ(platform.open_dialogs_shown, 0);
  EXPECT_FALSE(platform.window_closed);
  EXPECT_EQ(article.Text(), "unsaved");
}

// Save goes to the project's own file once it has one; Save As always asks;
// the title names the file and marks unsaved changes.
TEST_F(ProjectTest, SaveGoesToTheOpenFileAndTheTitleFollows) {
  const std::string untitled = "Untitled \u2013 Brakvel Article Rewriter";
  EXPECT_EQ(platform.title, untitled);
  article.SetText("first");
  EXPECT_EQ(platform.title, "*" + untitled);
  platform.save_answers.push_back(Rew("a.rew"));
  ws->SaveProject();
  EXPECT_EQ(platform.save_dialogs_shown, 1);
  EXPECT_EQ(platform.title, "a.rew \u2013 Brakvel Article Rewriter");
  article.SetText("second");
  EXPECT_EQ(platform.title, "*a.rew \u2013 Brakvel Article Rewriter");
  ws->SaveProject();  // in place, no dialog
  EXPECT_EQ(platform.save_dialogs_shown, 1);
  // A second editor reads the file back, so the test compares the text and not the rich text
  // around it.
  MemoryEditor saved;
  saved.LoadFromString(out.Read("a.rew"));
  EXPECT_EQ(saved.Text(), "second");
  EXPECT_EQ(platform.title, "a.rew \u2013 Brakvel Article Rewriter");
  platform.save_answers.push_back(Rew("b.rew"));
  // Saving under a new name moves the project there. The next plain save goes to b.rew without a
  // dialog, and a.rew keeps "second".
  ws->SaveProjectAs();
  EXPECT_EQ(platform.save_dialogs_shown, 2);
  article.SetText("third");
  ws->SaveProject();
  saved.LoadFromString(out.Read("b.rew"));
  EXPECT_EQ(saved.Text(), "third");
  saved.LoadFromString(out.Read("a.rew"));
  EXPECT_EQ(saved.Text(), "second");
  EXPECT_EQ(ws->ProjectPath(), Rew("b.rew"));
  // One entry for each of the four saves, repeats included.
  EXPECT_EQ(platform.files_used,
            (std::vector<std::string>{Rew("a.rew"), Rew("a.rew"), Rew("b.rew"), Rew("b.rew")}));
  // A text file opened is saved as a project where the writer says.
  out.Write("notes.txt", "plain notes");
  // The article was just saved, so opening the next file does not prompt.
  ws->OpenFile(Rew("notes.txt"));
  EXPECT_EQ(article.Text(), "plain notes");
  EXPECT_EQ(platform.title, "notes.txt \u2013 Brakvel Article Rewriter");
  platform.save_answers.push_back(Rew("notes.rew"));
  // The open file ends in .txt, not .rew, so the save asks for a place instead of writing rich
  // text over the writer's notes.
  ws->SaveProject();
  EXPECT_EQ(platform.save_dialogs_shown, 3);
  EXPECT_EQ(out.Read("notes.txt"), "plain notes");
  // New project: untitled again.
  ws->NewProject();
  EXPECT_EQ(platform.title, untitled);
  EXPECT_TRUE(ws->ProjectPath().empty());
}

// A file that cannot be read leaves the article and says why in plain words.
TEST_F(ProjectTest, AFileThatCannotBeOpenedIsSaidAndChangesNothing) {
  article.SetText("kept");
  platform.prompt_answers.push_back(PromptAnswer::kNo);
  ws->OpenFile(Rew("missing.rew"));
  EXPECT_EQ(article.Text(), "kept");
  EXPECT_EQ(ws->View().message,
            "Could not open \"" + Rew("missing.rew") + "\": no such file or directory");
}

// A save that fails is said, and the article stays unsaved.
TEST_F(ProjectTest, ASaveThatFailsIsSaid) {
  article.SetText("words");
  // The folder "no-folder" does not exist, and saving does not create it.
  platform.save_answers.push_back((out / "no-folder" / "x.rew").string());
  ws->SaveProject();
  EXPECT_TRUE(ws->ArticleChanged());
  // Only the start of the message is compared; the reason after it comes from the failure.
  EXPECT_EQ(ws->View().message.rfind("The project was not saved: ", 0), 0u) << ws->View().message;
}

// The search box's count follows the article now open, and the page bar's
// message of the project before goes.
TEST_F(ProjectTest, TheMatchCountAndTheMessageFollowTheOpenProject) {
  article.SetText("cat cat");
  ws->SetSearchText("cat");
  ASSERT_EQ(ws->View().search_matches, 2);
  out.Write("other.txt", "one cat here");
  // Two answers for two opens: the first open fails and leaves the article unsaved, so the second
  // asks again.
  platform.prompt_answers = {PromptAnswer::kNo, PromptAnswer::kNo};
  ws->OpenFile(Rew("missing.txt"));  // a message to clear
  ASSERT_FALSE(ws->View().message.empty());
  ws->OpenFile(Rew("other.txt"));
  EXPECT_EQ(ws->View().search_matches, 1);
  EXPECT_EQ(ws->View().message, "");
  ws->NewProject();
  // The search text "cat" is still set, but the new project's article is empty, so the count must
  // drop from 1 to 0.
  EXPECT_EQ(ws->View().search_matches, 0);
}

}  // namespace
}  // namespace app
