// Start-up, the automatic save, closing, the page bar and the flags kept by
// the article editor's events.
#include "app/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  // A folder with the right extension and a file with the wrong one must both stay out of the
  // thesaurus list.
  fs::create_directory(program / "dir.tdb");
  program.Write("notes.txt", "");
  // Text already in the article must be gone after the start, which the checks on SavedText and
  // Text below rely on.
  article.SetText("left over");
  Make();
  ws->Start();

  EXPECT_EQ(result.Text(), "shown at start");
  EXPECT_TRUE(thesaurus.IsOpen());
  std::vector<std::string> names = ws->View().thesauri;
  // Sorting a copy keeps the test independent of the order in which the folder is listed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "default"}));
  EXPECT_EQ(ws->View().thesaurus_index, 0);

  // Thesaurus, options toggled hidden, list (with the folder change), page.
  const auto& log = platform.log;
  int open = IndexOf(log, "open thesaurus " + (program / "default.tdb").string() + " table");
  int options = IndexOf(log, View(ViewPart::kOptions));
  int cd = IndexOf(log, "cd " + program.path().string());
  int page = IndexOf(log, View(ViewPart::kPage));
  // IndexOf gives -1 for a line that was not logged. Only the first index is compared with zero,
  // because the strict chain then forces the other three to be found as well.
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
  EXPECT_EQ(ws->AutoSavePath(), program / "temp.rew");
}

// With both folders empty the start must still reach its end: no thesaurus, an empty list, and the
// same page, save path and options state as in a full start.
TEST_F(WorkspaceTest, StartUpWithoutThesaurusOrTextFileCompletes) {
  Make();
  ws->Start();
  EXPECT_FALSE(thesaurus.IsOpen());
  EXPECT_TRUE(ws->View().thesauri.empty());
  EXPECT_EQ(result.Text(), "");
  EXPECT_EQ(ws->View().page, Page::kEdit);
  EXPECT_EQ(ws->AutoSavePath(), program / "temp.rew");
  EXPECT_FALSE(ws->Flags().options_shown);
}

TEST_F(WorkspaceTest, LeftOverAutoSaveIsRestoredCountsAsChangedAndGoesOnClose) {
  MemoryEditor before;
  before.SetText("kept article");
  // Only the first four characters are blue, so the check further down shows that formatting
  // survives the file and not just the text.
  Colour(before, 0, 4, Rgb(0, 0, 255));
  program.Write("temp.rew", before.SaveToString());

  StartAndShow();
  EXPECT_EQ(article.Text(), "kept article");
  // The colour is read through the selection, so one of the coloured characters has to be selected
  // first.
  article.Select(0, 1);
  EXPECT_EQ(article.SelColor(), Rgb(0, 0, 255));
  EXPECT_TRUE(article.Focused());
  EXPECT_TRUE(ws->ArticleChanged());
  EXPECT_TRUE(platform.TimerRunning(TimerId::kAutoSave));
  EXPECT_EQ(platform.running_timers[TimerId::kAutoSave], 10000);

  // Showing the window again (after a minimise) restores nothing.
  article.SetText("edited since");
  // A second restore here would overwrite what the user typed since the first one.
  ws->Shown();
  EXPECT_EQ(article.Text(), "edited since");

  ws->Close();
  EXPECT_FALSE(program.Exists("temp.rew"));
  EXPECT_FALSE(platform.TimerRunning(TimerId::kAutoSave));
}

TEST_F(WorkspaceTest, PlainTextAutoSaveIsRestoredAsText) {
  // This content has no rich-text header, so it must arrive as it stands, line break included.
  program.Write("temp.rew", "not rich text\r\nsecond line");
  StartAndShow();
  EXPECT_EQ(article.Text(), "not rich text\r\nsecond line");
}

TEST_F(WorkspaceTest, AutoSaveWritesTheArticleWithHighlightingEveryTick) {
  StartAndShow();
  article.SetText("cat and dog");
  // Search highlighting is formatting in the article itself, so it ends up in the saved file too.
  ws->SetSearchText("cat");
  ws->OnTimer(TimerId::kAutoSave);

  MemoryEditor saved;
  saved.LoadFromString(program.Read("temp.rew"));
  EXPECT_EQ(saved.Text(), "cat and dog");
  // One mark per character: "cat" gives three x and the other eight of the eleven characters give
  // dots.
  EXPECT_EQ(testing::WorkspaceTest::Highlights(saved), "xxx........");

  article.SetText("changed");
  // The second tick must replace the file's content, not add to it.
  ws->OnTimer(TimerId::kAutoSave);
  saved.LoadFromString(program.Read("temp.rew"));
  EXPECT_EQ(saved.Text(), "changed");

  // Closing by any means deletes it, and a late tick does not bring it back.
  ws.reset();
  EXPECT_FALSE(program.Exists("temp.rew"));
}

TEST_F(WorkspaceTest, LateTickAfterCloseWritesNothing) {
  StartAndShow();
  article.SetText("text");
  ws->Close();
  // Close has already deleted the file. A write by this tick would leave one behind, and the next
  // start would restore it as unsaved work.
  ws->OnTimer(TimerId::kAutoSave);
  EXPECT_FALSE(program.Exists("temp.rew"));
}

TEST_F(WorkspaceTest, UnwritableProgramFolderSendsTheAutoSaveToTheDataFolder) {
  program.Write("file", "");
  // A folder below a regular file cannot be created whatever rights the test runs with, which
  // makes this a dependable way to get an unwritable path.
  fs::path unwritable = program / "file" / "bin";  // a folder under a file
  fs::create_directories(DataFolder());
  MemoryEditor before;
  before.SetText("from the data folder");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the workspace looks for it.
  std::ofstream(DataFolder() / "temp.rew", std::ios::binary) << before.SaveToString();

  Make(unwritable);
  ws->Start();
  ws->Shown();
  EXPECT_EQ(ws->AutoSavePath(), DataFolder() / "temp.rew");
  EXPECT_EQ(article.Text(), "from the data folder");
  article.SetText("new text");
  ws->OnTimer(TimerId::kAutoSave);
  MemoryEditor saved;
  // Reading from the data folder shows that the tick writes to the same place the article was
  // restored from.
  saved.LoadFromFile((DataFolder() / "temp.rew").string());
  EXPECT_EQ(saved.Text(), "new text");
  ws->Close();
  EXPECT_FALSE(fs::exists(DataFolder() / "temp.rew"));
}

TEST_F(WorkspaceTest, DataFolderIsCreatedWhenMissing) {
  program.Write("file", "");
  // The program folder is itself a regular file here, and the test does not create the data
  // folder, so the workspace has to do so before the tick can write.
  Make(program / "file");
  ws->Start();
  ws->Shown();
  article.SetText("x");
  ws->OnTimer(TimerId::kAutoSave);
  EXPECT_TRUE(fs::exists(DataFolder() / "temp.rew"));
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
