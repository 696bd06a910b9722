// Start-up, the automatic save, closing, the page bar and the flags kept by
// the article editor's events.
#include "app/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <regex>

#include "app/testing/workspace_fixture.h"
#include "spin/caret_scan.h"
#include "spin/marker_set.h"
#include "spin/utf8.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::WorkspaceTest;

// Runs the workspace against headless editors and a platform that records each request as a line
// of text, then checks the editors, the flags, that log and the files on disk. A test first writes
// the files a start should find, then calls Make and Start, and Shown where a left-over automatic
// save has to come back. After that it raises timer, key and mouse events by hand and reads the
// result at once. Order is checked through positions in the log, so the exact wording of a log
// line matters to these tests.
int IndexOf(const std::vector<std::string>& log, const std::string& line) {
  auto it = std::find(log.begin(), log.end(), line);
  return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

// The log names a view part by its enumerator's number, so reordering ViewPart changes these lines
// on both sides alike.
std::string View(ViewPart part) { return "view " + std::to_string(static_cast<int>(part)); }

// "text.txt" is UTF-8 when its bytes are (a byte-order mark dropped), else
// Windows-1252; no character is lost either way.
TEST_F(WorkspaceTest, TextFileAtStartReadsUtf8ElseWindows1252) {
  // The first case loses its byte-order mark and gets CR LF for its bare LF. In the second, E9
  // would open a three-byte UTF-8 sequence but a space follows, so the bytes are not UTF-8; read
  // as Windows-1252, 93 and 94 become curly quotes.
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"\xEF\xBB\xBF\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600\n\u0142\u00F3d\u017A",
       "\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600\r\n\u0142\u00F3d\u017A"},
      {"caf\xE9 \x93old\x94", "caf\u00E9 \u201Cold\u201D"},
  };
  for (const Case& c : cases) {
    // The file has to be in place before Start, which reads it; the second round overwrites the
    // first case's file.
    launch.Write("text.txt", c.bytes);
    Make();
    ws->Start();
    EXPECT_EQ(result.Text(), c.shown);
  }
}

TEST_F(WorkspaceTest, StartUpRunsInOrderAndLeavesAnEmptyEditPage) {
  launch.Write("text.txt", "shown at start");
  program.Write("default.tdb", "");
  program.Write("a.tdb", "");
  fs::create_directory(program / "dir.tdb");
  program.Write("notes.txt", "");
  article.SetText("left over");
  Make();
  ws->Start();

  EXPECT_EQ(result.Text(), "shown at start");
  EXPECT_TRUE(thesaurus.IsOpen());
  std::vector<std::string> names = ws->View().thesauri;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "default"}));
  EXPECT_EQ(ws->View().thesaurus_index, 0);

  // Thesaurus, options toggled hidden, list (with the folder change), page.
  const auto& log = platform.log;
  int open = IndexOf(log, "open thesaurus " + (program / "default.tdb").string() + " table");
  int options = IndexOf(log, View(ViewPart::kOptions));
  int cd = IndexOf(log, "cd " + program.path().string());
  int page = IndexOf(log, View(ViewPart::kPage));
  EXPECT_TRUE(open >= 0 && open < options && options < cd && cd < page)
      << open << options << cd << page;

  EXPECT_FALSE(ws->Flags().options_shown);
  EXPECT_EQ(ws->View().page, Page::kEdit);
  EXPECT_EQ(spin::CurrentMarkers(), spin::MarkerStyle(0));
  EXPECT_EQ(ws->SavedText(), "");
  EXPECT_EQ(article.Text(), "");
  EXPECT_EQ(article.SelLength(), 0);
  EXPECT_TRUE(article.HideSelection());
  EXPECT_EQ(article.DefaultFormat().color, kBlack);
  EXPECT_EQ(ws->AutoSavePath().parent_path(), StateFolder());
  EXPECT_TRUE(std::regex_match(ws->AutoSavePath().filename().string(),
                               std::regex("untitled-[0-9a-f]{8}\\.rew")))
      << ws->AutoSavePath();
}

TEST_F(WorkspaceTest, StartUpWithoutThesaurusOrTextFileCompletes) {
  Make();
  ws->Start();
  EXPECT_FALSE(thesaurus.IsOpen());
  EXPECT_TRUE(ws->View().thesauri.empty());
  EXPECT_EQ(result.Text(), "");
  EXPECT_EQ(ws->View().page, Page::kEdit);
  EXPECT_FALSE(ws->AutoSavePath().empty());
  EXPECT_FALSE(ws->Flags().options_shown);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The recovery files in the state folder, by file name.
std::vector<std::string> RecoveryFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".rew") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A recovery file left by a window that ended is offered, never loaded
// unasked: restored (with its colours, as a changed article, and taken
// over as this window's own), discarded, or kept for the next start.
TEST_F(WorkspaceTest, RecoveryFilesOfEndedWindowsAreOfferedBack) {
  MemoryEditor before;
  before.SetText("kept article");
  Colour(before, 0, 4, Rgb(0, 0, 255));
  const struct {
    const char* name;
    std::optional<RestoreAnswer> answer;  // none: the offer closed unanswered
    std::string article;
    bool orphan_stays;
  } cases[] = {
      {"restore", RestoreAnswer::kRestore, "kept article", false},
      {"discard", RestoreAnswer::kDiscard, "", false},
      {"keep", RestoreAnswer::kKeep, "", true},
      {"closed", std::nullopt, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws.reset();
    fs::remove_all(StateFolder());
    platform = testing::ScriptedPlatform{};
    article.Clear();
    const fs::path orphan = LeaveOrphan(before.SaveToString());
    if (c.answer) platform.restore_answers.push_back(*c.answer);
    StartAndShow();
    ASSERT_EQ(platform.restore_questions.size(), 1u);
    EXPECT_TRUE(std::regex_match(platform.restore_questions[0],
                                 std::regex("Restore the article you were writing at "
                                            "[0-2][0-9]:[0-5][0-9]\\?")))
        << platform.restore_questions[0];
    EXPECT_EQ(article.Text(), c.article);
    EXPECT_EQ(fs::exists(orphan), c.orphan_stays);
    EXPECT_TRUE(article.Focused());
    EXPECT_EQ(platform.running_timers[TimerId::kAutoSave], 10000);
    if (c.article.empty()) continue;
    article.Select(0, 1);
    EXPECT_EQ(article.SelColor(), Rgb(0, 0, 255));
    EXPECT_TRUE(ws->ArticleChanged());
    // Taken over at once: a second crash still finds it.
    MemoryEditor own;
    own.LoadFromString(ReadFile(ws->AutoSavePath()));
    EXPECT_EQ(own.Text(), "kept article");
    // Showing the window again (after a minimise) offers nothing more.
    ws->Shown();
    EXPECT_EQ(platform.restore_questions.size(), 1u);
  }
}

// Named after the project, with the day when it was not today; all are
// offered oldest first, each further one restored in a window of its own.
TEST_F(WorkspaceTest, OffersNameTheProjectAndTheDayAndEachIsOffered) {
  ws.reset();
  const fs::path old = LeaveOrphan("old draft", "/home/w/story.rew");
  fs::last_write_time(old, fs::last_write_time(old) - std::chrono::hours(24 * 40));
  const fs::path newer = LeaveOrphan("newer draft");
  const fs::path newest = LeaveOrphan("newest draft");
  const fs::path last = LeaveOrphan("last draft");
  const fs::path dropped = LeaveOrphan("dropped draft");
  const fs::file_time_type now = fs::last_write_time(newer);
  for (const auto& [path, minutes] : {std::pair{newest, 1}, {last, 2}, {dropped, 3}})
    fs::last_write_time(path, now + std::chrono::minutes(minutes));
  platform.restore_answers = {RestoreAnswer::kKeep, RestoreAnswer::kRestore,
                              RestoreAnswer::kRestore, RestoreAnswer::kRestore,
                              RestoreAnswer::kDiscard};
  StartAndShow();
  ASSERT_EQ(platform.restore_questions.size(), 5u);
  EXPECT_TRUE(std::regex_match(platform.restore_questions[0],
                               std::regex("Restore the article \"story\" you were writing on "
                                          "[0-9]{2} [A-Za-z]+ [0-9]{4} at [0-9:]{5}\\?")))
      << platform.restore_questions[0];
  EXPECT_EQ(article.Text(), "newer draft");
  EXPECT_TRUE(fs::exists(old));
  EXPECT_FALSE(fs::exists(newer));
  EXPECT_FALSE(fs::exists(dropped));
  // The other two restored open in windows of their own, which take them over.
  ASSERT_EQ(platform.restored_windows, (std::vector<std::string>{newest.string(), last.string()}));
  EXPECT_TRUE(fs::exists(newest));
  for (const auto& [path, text] : {std::pair{newest, "newest draft"}, {last, "last draft"}}) {
    MemoryEditor article2, synonyms2, variations2, result2;
    testing::ScriptedPlatform platform2;
    Workspace second({article2, synonyms2, variations2, result2}, platform2, thesaurus,
                     {program.path(), StateFolder(), launch.path(), {}, {}});
    second.RestoreOnShow(path);
    second.Start();
    second.Shown();
    EXPECT_TRUE(platform2.restore_questions.empty());  // the first window asked
    EXPECT_EQ(article2.Text(), text);
    EXPECT_TRUE(second.ArticleChanged());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadFile(second.AutoSavePath()).empty(), false);
  }
  EXPECT_TRUE(fs::exists(old));  // kept for the next start
}

// An earlier version's temp.rew, in the program's folder or the user's data
// folder, is offered with its time like any recovery file and goes only once
// restored or discarded; kept, it waits among the recovery files.
TEST_F(WorkspaceTest, AnEarlierVersionsDraftIsOfferedAndMovedAmongTheRecoveryFiles) {
  MemoryEditor before;
  before.SetText("old draft");
  Colour(before, 0, 3, Rgb(0, 0, 255));
  const struct {
    const char* name;
    std::optional<RestoreAnswer> answer;
    bool in_data_folder;
    std::string article;
    bool orphan_left;  // a recovery file waits for the next start
  } cases[] = {
      {"restore", RestoreAnswer::kRestore, false, "old draft", false},
      {"restore from the data folder", RestoreAnswer::kRestore, true, "old draft", false},
      {"discard", RestoreAnswer::kDiscard, false, "", false},
      {"keep", RestoreAnswer::kKeep, true, "", true},
      {"closed", std::nullopt, false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws.reset();
    fs::remove_all(StateFolder());
    platform = testing::ScriptedPlatform{};
    article.Clear();
    const fs::path old_data = data / "old";
    fs::create_directories(old_data);
    old_drafts = {program.path(), old_data};
    const fs::path old_draft = (c.in_data_folder ? old_data : program.path()) / "temp.rew";
    {
      std::ofstream out(old_draft, std::ios::binary);
      out << before.SaveToString();
    }
    const auto written = fs::last_write_time(old_draft) - std::chrono::hours(24 * 3);
    fs::last_write_time(old_draft, written);
    if (c.answer) platform.restore_answers.push_back(*c.answer);
    StartAndShow();
    ASSERT_EQ(platform.restore_questions.size(), 1u);
    EXPECT_TRUE(std::regex_match(platform.restore_questions[0],
                                 std::regex("Restore the article you were writing on "
                                            "[0-9]{2} [A-Za-z]+ [0-9]{4} at [0-9:]{5}\\?")))
        << platform.restore_questions[0];
    EXPECT_EQ(article.Text(), c.article);
    EXPECT_FALSE(fs::exists(old_draft));
    const std::vector<OrphanRecovery> orphans = RecoverySlot::FindOrphans(StateFolder());
    ASSERT_EQ(orphans.size(), c.orphan_left ? 1u : 0u);
    if (c.orphan_left) {
      EXPECT_EQ(orphans[0].written, written);
      MemoryEditor kept;
      kept.LoadFromString(ReadFile(orphans[0].path));
      EXPECT_EQ(kept.Text(), "old draft");
      // The next start offers it again, from its new place.
      ws.reset();
      platform = testing::ScriptedPlatform{};
      platform.restore_answers.push_back(RestoreAnswer::kRestore);
      StartAndShow();
      EXPECT_EQ(platform.restore_questions.size(), 1u);
      EXPECT_EQ(article.Text(), "old draft");
    }
    if (!article.Text().empty()) {
      article.Select(0, 1);
      EXPECT_EQ(article.SelColor(), Rgb(0, 0, 255));
    }
  }
  old_drafts.clear();
}

// Two windows at once: separate files, neither offered the other's.
TEST_F(WorkspaceTest, RunningWindowsKeepSeparateRecoveryFiles) {
  StartAndShow();
  article.SetText("first window");
  ws->OnTimer(TimerId::kAutoSave);
  MemoryEditor article2, synonyms2, variations2, result2;
  testing::ScriptedPlatform platform2;
  Workspace second({article2, synonyms2, variations2, result2}, platform2, thesaurus,
                   {program.path(), StateFolder(), launch.path(), {}, {}});
  second.Start();
  second.Shown();
  EXPECT_TRUE(platform2.restore_questions.empty());
  EXPECT_EQ(article2.Text(), "");
  EXPECT_NE(second.AutoSavePath(), ws->AutoSavePath());
  article2.SetText("second window");
  second.OnTimer(TimerId::kAutoSave);
  ws->OnTimer(TimerId::kAutoSave);
  MemoryEditor saved;
  saved.LoadFromString(ReadFile(ws->AutoSavePath()));
  EXPECT_EQ(saved.Text(), "first window");
  saved.LoadFromString(ReadFile(second.AutoSavePath()));
  EXPECT_EQ(saved.Text(), "second window");
  EXPECT_EQ(RecoveryFiles(StateFolder()).size(), 2u);
}

// The recovery file holds a changed article (with its highlighting) and
// follows the project's name; an unchanged one needs none.
TEST_F(WorkspaceTest, AutoSaveWritesAChangedArticleUnderTheProjectsName) {
  StartAndShow();
  ws->OnTimer(TimerId::kAutoSave);
  EXPECT_TRUE(RecoveryFiles(StateFolder()).empty());  // nothing typed yet
  article.SetText("cat and dog");
  ws->SetSearchText("cat");
  ws->OnTimer(TimerId::kAutoSave);
  MemoryEditor saved;
  saved.LoadFromString(ReadFile(ws->AutoSavePath()));
  EXPECT_EQ(saved.Text(), "cat and dog");
  EXPECT_EQ(testing::WorkspaceTest::Highlights(saved), "xxx........");

  platform.save_answers.push_back((out / "story.rew").string());
  ws->SaveProject();
  ws->OnTimer(TimerId::kAutoSave);
  EXPECT_TRUE(RecoveryFiles(StateFolder()).empty());  // saved: nothing to recover
  article.SetText("changed after the save");
  ws->OnTimer(TimerId::kAutoSave);
  const std::vector<std::string> files = RecoveryFiles(StateFolder());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].rfind("story-", 0), 0u) << files[0];
}

// How the window ends decides whether its recovery file stays: only the
// writer's "No" or a save lets it go.
TEST_F(WorkspaceTest, RecoveryFileGoesOnlyWhenNothingIsLeftToRecover) {
  const struct {
    const char* name;
    bool typed;
    std::optional<PromptAnswer> prompt;  // asked through QueryClose
    std::optional<std::string> save;
    bool close_allowed;
    bool file_stays;
  } cases[] = {
      {"nothing typed", false, std::nullopt, std::nullopt, true, false},
      {"ended without asking", true, std::nullopt, std::nullopt, true, true},
      {"no", true, PromptAnswer::kNo, std::nullopt, true, false},
      {"yes and saved", true, PromptAnswer::kYes, "s.rew", true, false},
      {"yes, save cancelled", true, PromptAnswer::kYes, std::nullopt, false, true},
      {"cancel", true, PromptAnswer::kCancel, std::nullopt, false, true},
      {"prompt closed", true, PromptAnswer::kClosed, std::nullopt, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws.reset();
    fs::remove_all(StateFolder());
    platform = testing::ScriptedPlatform{};
    article.Clear();
    StartAndShow();
    if (c.typed) article.SetText("unsaved work");
    ws->OnTimer(TimerId::kAutoSave);
    if (c.prompt) {
      platform.prompt_answers.push_back(*c.prompt);
      if (c.save) platform.save_answers.push_back((out / *c.save).string());
      EXPECT_EQ(ws->QueryClose(), c.close_allowed);
      EXPECT_EQ(platform.prompts_shown, 1);
      // Once agreed, closing does not ask again.
      if (c.close_allowed) {
        EXPECT_TRUE(ws->QueryClose());
      }
      EXPECT_EQ(platform.prompts_shown, 1);
    }
    article.SetText(c.typed && !c.close_allowed ? "typed on" : article.Text());
    ws->Close();
    ws->OnTimer(TimerId::kAutoSave);  // a late tick writes nothing
    EXPECT_FALSE(platform.TimerRunning(TimerId::kAutoSave));
    const std::vector<std::string> files = RecoveryFiles(StateFolder());
    ASSERT_EQ(files.size(), c.file_stays ? 1u : 0u);
    if (!c.file_stays) continue;
    // The latest text, written on the way out.
    MemoryEditor kept;
    kept.LoadFromString(ReadFile(StateFolder() / files[0]));
    EXPECT_EQ(kept.Text(), article.Text());
  }
}

// A write that fails is said in the status line and tried again at every
// tick; the first that succeeds takes the message away.
TEST_F(WorkspaceTest, AFailingAutoSaveSaysSoAndKeepsTrying) {
  StartAndShow();
  article.SetText("words");
  fs::remove_all(StateFolder());  // the folder is gone
  ws->OnTimer(TimerId::kAutoSave);
  EXPECT_EQ(ws->View().message.rfind("Your article could not be saved for recovery (", 0), 0u)
      << ws->View().message;
  EXPECT_NE(ws->View().message.find("no such file or directory"), std::string::npos)
      << ws->View().message;
  EXPECT_TRUE(platform.TimerRunning(TimerId::kAutoSave));
  EXPECT_FALSE(ws->AutoSaveNow());
  fs::create_directories(StateFolder());
  ws->OnTimer(TimerId::kAutoSave);
  EXPECT_EQ(ws->View().message, "");
  EXPECT_TRUE(fs::exists(ws->AutoSavePath()));
}

TEST_F(WorkspaceTest, AnUnusableStateFolderIsSaidAtStart) {
  program.Write("file", "");
  ws = std::make_unique<Workspace>(
      WorkspaceEditors{article, synonyms, variations, result}, platform, thesaurus,
      WorkspaceFolders{program.path(), program / "file" / "state", launch.path(), {}, {}});
  ws->Start();
  ws->Shown();
  EXPECT_EQ(ws->View().message.rfind("No recovery file can be kept: the folder ", 0), 0u)
      << ws->View().message;
  article.SetText("x");
  ws->OnTimer(TimerId::kAutoSave);  // nothing to write to, nothing thrown
  EXPECT_TRUE(ws->AutoSavePath().empty());
}

TEST_F(WorkspaceTest, PageBarAndOptions) {
  // These enumerators are the buttons pressed in a case; the expected page is written with Page::
  // to keep the two apart.
  enum Step { kEdit, kRewrite, kOptions, kAbout };
  // The options button toggles only on the edit page. From another page it goes back to the edit
  // page with the options shown: after options, rewrite, options they are still shown, where a
  // plain toggle would have hidden them. Leaving the edit page does not change the flag.
  struct Case {
    std::vector<Step> steps;
    Page page;
    bool options_shown;
  } cases[] = {
      {{}, Page::kEdit, false},
      {{kOptions}, Page::kEdit, true},
      {{kOptions, kOptions}, Page::kEdit, false},
      {{kRewrite, kOptions}, Page::kEdit, true},
      {{kOptions, kRewrite, kOptions}, Page::kEdit, true},
      {{kOptions, kAbout, kOptions}, Page::kEdit, true},
      {{kOptions, kRewrite}, Page::kRewrite, true},
      {{kAbout}, Page::kAbout, false},
      {{kRewrite, kEdit}, Page::kEdit, false},
  };
  for (const Case& c : cases) {
    // Each case needs a new start, since the page and the options flag would otherwise carry over
    // from the case before.
    Make();
    ws->Start();
    for (Step step : c.steps) {
      switch (step) {
        case kEdit:
          ws->ShowEditPage();
          break;
        case kRewrite:
          ws->ShowRewritePage();
          break;
        case kOptions:
          ws->ToggleOptions();
          break;
        case kAbout:
          ws->ShowAboutPage();
          break;
      }
    }
    EXPECT_EQ(ws->View().page, c.page) << c.steps.size();
    EXPECT_EQ(ws->Flags().options_shown, c.options_shown) << c.steps.size();
  }
}

TEST_F(WorkspaceTest, MarkerStyleRewritesTheArticle) {
  StartAndShow();
  // The last "<" has no closing marker, so it is ordinary text and must come through both changes
  // of style untouched.
  article.SetText("<a~b> 1<2");
  ws->SelectMarkerStyle(2);
  EXPECT_EQ(article.Text(), "{a|b} 1<2");
  EXPECT_EQ(ws->View().marker_style, 2);
  EXPECT_EQ(spin::CurrentMarkers(), spin::MarkerStyle(2));
  EXPECT_FALSE(ws->Flags().busy);
  // Going back must give the original text, and it also returns the marker style, which is held
  // outside the workspace, to 0.
  ws->SelectMarkerStyle(0);
  EXPECT_EQ(article.Text(), "<a~b> 1<2");
}

TEST_F(WorkspaceTest, RewritePageTakesTheFocusAwayAndAboutLinksOpenTheBrowser) {
  StartAndShow();
  EXPECT_TRUE(article.Focused());
  ws->ShowRewritePage();
  // The focus request has to be the last thing logged, so nothing may be requested after it when
  // the page changes.
  EXPECT_EQ(platform.log.back(),
            "focus " + std::to_string(static_cast<int>(FocusTarget::kRewritePanel)));
  ws->ShowAboutPage();
  ws->OpenProductPage();
  ws->OpenDemoVideo();
  // The size is unsigned, so without this check the subtraction below could wrap round and index
  // far outside the log.
  ASSERT_GE(platform.log.size(), 2u);
  EXPECT_EQ(platform.log[platform.log.size() - 2],
            std::string("url ") + Workspace::kProductPageUrl);
  EXPECT_EQ(platform.log.back(), std::string("url ") + Workspace::kDemoVideoUrl);
}

TEST_F(WorkspaceTest, EmptiedArticleTypesBlackAgain) {
  StartAndShow();
  // Both ways of emptying the article can leave red behind: in one the caret carries its own
  // format, in the other it can take over the colour of the deleted character.
  struct Case {
    const char* how;
    int key;
  } cases[] = {{"Delete with a red caret", keys::kDelete},
               {"Backspace over red text", keys::kBack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    article.SetText("x");
    if (c.key == keys::kDelete) {
      // With nothing selected, a colour set now applies to the caret and not to the "x" after it.
      article.Select(0, 0);
      article.SetSelColor(Rgb(255, 0, 0));  // the caret's own typing format
    } else {
      Colour(article, 0, 1, Rgb(255, 0, 0));
      article.Select(1, 0);
    }
    article.PressKey(c.key);
    ASSERT_EQ(article.Text(), "");
    EXPECT_EQ(article.SelFormat(), ws->ArticleDefaultFormat());
    // Typing shows that the default format really reaches new text, beyond what the caret reports.
    article.TypeText("new");
    article.Select(0, 3);
    EXPECT_EQ(article.SelColor(), kBlack);
  }
}

TEST_F(WorkspaceTest, MousePressClearsTheVariationPanelIncludingProtectedLines) {
  StartAndShow();
  article.SetText("some article");
  variations.SetText("word\r\ntemplate\r\nmore");
  // "word" and its line break take positions 0 to 5, so the eight characters from 6 are exactly
  // "template".
  variations.Select(6, 8);
  variations.SetSelProtected(true);
  variations.SelectAll();
  variations.PressKey(keys::kBack);
  EXPECT_NE(variations.Text(), "");  // the user cannot delete protected text

  // The last value of the event is the character position; 3 lies inside "some", which is why that
  // word fills the panel.
  article.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, 3});
  // The template line went; the panel holds the word at the new caret.
  EXPECT_EQ(variations.Text(), "some");
  EXPECT_TRUE(ws->Flags().mouse_down);
  EXPECT_FALSE(ws->Flags().multiline_mode);
  // The move counts as a drag because a button is still held in the event's second value; the
  // release below passes 0 there.
  article.MouseMove({MouseButton::kLeft, kLeftButton, 5, 0, 6});
  EXPECT_EQ(ws->Flags().drag_tag, 1);
  article.MouseUp({MouseButton::kLeft, 0, 5, 0, 6});
  EXPECT_EQ(ws->Flags().drag_tag, 0);
  EXPECT_FALSE(ws->Flags().mouse_down);
  // Without a button held a move is no drag.
  article.MouseMove({MouseButton::kLeft, 0, 7, 0, 7});
  EXPECT_EQ(ws->Flags().drag_tag, 0);
}

TEST_F(WorkspaceTest, EditorsCutAndPasteThroughTheDesktopClipboard) {
  StartAndShow();
  article.SetText("cut me");
  article.Select(0, 4);
  // The selection covers positions 0 to 3, so the space after "cut" goes to the clipboard with it.
  article.CutToClipboard();
  EXPECT_EQ(platform.clipboard, "cut ");
  EXPECT_EQ(article.Text(), "me");
  platform.clipboard = "pasted";
  // Pasting into a different editor shows that the editors share the platform's clipboard and keep
  // none of their own.
  result.PasteFromClipboard();
  EXPECT_EQ(result.Text(), "pasted");
}

TEST_F(WorkspaceTest, TypingKeysSetTheTypingFlagUntilReleased) {
  StartAndShow();
  article.SetText("abc");
  // Left, Right and Backspace count as typing; Up, Home and Shift do not. The flag must be down
  // after each release, so that no case affects the next.
  struct Case {
    int key;
    bool typing;
  } cases[] = {{keys::kLeft, true}, {keys::kRight, true}, {keys::kBack, true},
               {keys::kUp, false},  {keys::kHome, false}, {keys::kShiftKey, false}};
  for (const Case& c : cases) {
    int key = c.key;
    article.OnKeyDown(key, 0);
    EXPECT_EQ(ws->Flags().typing, c.typing) << c.key;
    article.OnKeyUp(key, 0);
    EXPECT_FALSE(ws->Flags().typing);
  }
  char32_t ch = 'x';
  // A character event sets the flag as well, without a key-down before it.
  article.OnKeyPress(ch);
  EXPECT_TRUE(ws->Flags().typing);
  // Key events carry the code of the key, 'X', while the character event carried the character
  // 'x'.
  int up = 'X';
  article.OnKeyUp(up, 0);
  EXPECT_FALSE(ws->Flags().typing);
  EXPECT_FALSE(ws->Flags().busy);
}

// The caret handling reads only the text around the caret; what it takes is
// what a scan of the whole article takes, also where a word runs longer than
// what it reads first, at the ends and beside line breaks.
TEST_F(WorkspaceTest, WordUnderTheCaretIsThatOfTheWholeArticle) {
  StartAndShow();
  const std::string longWord(3000, 'w');
  // Two spaces, "start" and a space fill positions 0 to 7, so the run of "a" covers 8 to 607.
  // Carets 8, 300 and 608 therefore stand at its start, inside it and directly behind it.
  const std::string text = "  start " + std::string(600, 'a') +
                           " \u00E9t\u00E9 \U0001F600x\r\n\r\n" + longWord + "\r\n<one~two> mid " +
                           longWord + " end.";
  article.SetText(text);
  // Carets count characters, not bytes; the accented letters and the emoji make the byte length
  // larger.
  const int size = static_cast<int>(spin::CharCount(text));
  for (int caret : {0,   1,   2,    3,    8,    300,  608,  609,  611,  613,      614,      617,
                    619, 620, 1500, 3619, 3621, 3622, 3627, 3632, 5000, size - 4, size - 1, size}) {
    spin::TargetSpan whole;
    // The scan of the full text is the yardstick; it returns the word and puts its span into the
    // last argument.
    const std::string expected = spin::WordAt(text, caret, whole);
    // Moving the caret is enough to fill the panel, so no click is needed here.
    article.SetSelStart(caret);
    EXPECT_EQ(variations.Text(), expected) << caret;
    EXPECT_EQ(ws->Target(), whole) << caret;
  }
}

}  // namespace
}  // namespace app
