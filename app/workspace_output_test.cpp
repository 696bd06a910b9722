// Output of rewritten articles: "Copy to clipboard" and the save panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/mark_choices.h"
#include "app/testing/workspace_fixture.h"
#include "spin/copy_difference.h"
#include "spin/random.h"
#include "spin/rewrite.h"
#include "spin/utf8.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::WorkspaceTest;

// Tests of what a rewrite leaves behind: the coloured copy on the rewrite page, the clipboard text
// and the numbered files of the save panel. A test queues the dialog answers in `platform` before
// the click that uses them, then checks the files in `out` and the state that `ws->View()`
// reports.
class OutputTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    StartAndShow();
    ws->ShowRewritePage();
    // A fixed seed repeats the same random choices in every run, so a check such as "both options
    // turn up within twelve rounds" cannot pass one day and fail the next.
    spin::SeedRandom(7);
  }
  // Names everything in the save folder, subfolders included. Directory iteration promises no
  // order, hence the sort.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Sorted as text like Files(), so that the two lists compare equal: with twenty files
  // "Article_10.txt" comes before "Article_2.txt".
  static std::vector<std::string> Numbered(const std::string& name, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(name + std::to_string(i) + ".txt");
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The article's red and the old result's green are there to be lost: neither may show in the new
// copy.
TEST_F(OutputTest, RewriteShowsAFreshCopyWithTheChoicesBlue) {
  article.SetText("I like <cats~dogs>.");
  Colour(article, 0, 1, Rgb(255, 0, 0));
  result.SetText("old result");
  Colour(result, 0, 3, Rgb(0, 128, 0));
  std::set<std::string> copies;
  for (int round = 0; round < 12; ++round) {
    ws->RewriteArticle();
    const std::string copy = result.Text();
    ASSERT_TRUE(copy == "I like cats." || copy == "I like dogs.") << copy;
    copies.insert(copy);
    std::string colours;
    for (int i = 0; i < 12; ++i) {
      result.Select(i, 1);
      // Every colour but the choice blue and black becomes '?', so a leftover red or green fails
      // the comparison and shows where it sits.
      colours += result.SelColor() == Rgb(0, 0, 255) ? 'b'
                 : result.SelColor() == kBlack       ? '.'
                                                     : '?';
    }
    EXPECT_EQ(colours, ".......bbbb.");
    // Still one span after the twelfth round: each rewrite starts the list anew instead of adding
    // to it.
    EXPECT_EQ(spin::ChoiceSpans().size(), 1u);
  }
  EXPECT_EQ(copies.size(), 2u);
  EXPECT_EQ(article.Text(), "I like <cats~dogs>.");
  EXPECT_FALSE(result.RedrawSuspended());
  EXPECT_EQ(platform.log.back(),
            "focus " + std::to_string(static_cast<int>(FocusTarget::kRewritePanel)));
}

// The same text as a group of its own and inside an outer group: the outer
// group's chosen text is blue where it landed, not where its text first
// occurs, and the blue characters are exactly those of the recorded spans.
// (The lone group shares its text with the nested one, is replaced in the
// nested phase and so has no record of its own.)
TEST_F(OutputTest, RewriteColoursTheRecordedSpansWhereTheSameTextRepeats) {
  struct Case {
    std::string article;
    std::string before, between, after;  // the plain text around the two groups
    std::set<std::string> first, outer;  // the options of each group
  };
  // The outer group can yield "a b", "a c", "b" or "c", the last two being the same text as the
  // lone group's options. The second case uses two-byte letters, so byte offsets and character
  // positions drift apart.
  const Case cases[] = {
      {"<b~c> and <a <b~c>~<b~c>>.", "", " and ", ".", {"b", "c"}, {"a b", "a c", "b", "c"}},
      {"x <é~ü> <é <é~ü>~<ü~é>> é", "x ", " ", " é", {"é", "ü"}, {"é é", "é ü", "ü", "é"}},
  };
  for (const Case& c : cases) {
    article.SetText(c.article);
    std::set<std::string> seen;
    // Enough rounds for each of the four outer outcomes to turn up, which the comparison of `seen`
    // after the loop requires.
    for (int round = 0; round < 40; ++round) {
      ws->RewriteArticle();
      const std::string copy = result.Text();
      // Split the copy into the two choices by the known plain text around them.
      ASSERT_EQ(copy.rfind(c.before, 0), 0u) << copy;
      // The size is compared first because the subtraction is unsigned: with a copy shorter than
      // `after` it would wrap round to a huge offset.
      ASSERT_TRUE(copy.size() >= c.after.size() &&
                  copy.compare(copy.size() - c.after.size(), c.after.size(), c.after) == 0)
          << copy;
      const std::string middle =
          copy.substr(c.before.size(), copy.size() - c.before.size() - c.after.size());
      // The first match is the right one, as no option of the first group contains the separator.
      // In the second case the separator is a single space, which the outer choice "é ü" contains
      // too, but only further on.
      const std::size_t cut = middle.find(c.between);
      ASSERT_NE(cut, std::string::npos) << copy;
      const std::string first = middle.substr(0, cut);
      const std::string outer = middle.substr(cut + c.between.size());
      ASSERT_TRUE(c.first.count(first)) << copy;
      ASSERT_TRUE(c.outer.count(outer)) << copy;
      seen.insert(outer);

      // From here on positions count characters, not bytes, as the spans and the editor's
      // selection do; `first`, `outer` and `middle` above were cut by bytes.
      const int count = static_cast<int>(spin::CharCount(copy));
      std::string recorded(count, '.');
      // Position counts from 1 and the string from 0: a span with Position 7 and Length 3 marks
      // indexes 6 to 8. Each replacement keeps the string's length, so the spans after it still
      // fit.
      for (const spin::ChoiceSpan& span : spin::ChoiceSpans())
        recorded.replace(span.Position - 1, span.Length, span.Length, 'b');
      std::string colours;
      for (int i = 0; i < count; ++i) {
        result.Select(i, 1);
        colours += result.SelColor() == kChoiceColor ? 'b'
                   : result.SelColor() == kBlack     ? '.'
                                                     : '?';
      }
      EXPECT_EQ(colours, recorded) << copy;
      // Plain text black, the outer choice blue, character for character.
      const std::size_t outerAt =
          spin::CharCount(c.before) + spin::CharCount(first) + spin::CharCount(c.between);
      // Take the copy "x é é ü é": the outer choice starts at 2 + 1 + 1 = 4, so the colours from
      // there on must be "bbb..", three for "é ü" and two for the plain " é".
      EXPECT_EQ(colours.substr(0, spin::CharCount(c.before)),
                std::string(spin::CharCount(c.before), '.'))
          << copy;
      EXPECT_EQ(colours.substr(outerAt - spin::CharCount(c.between), spin::CharCount(c.between)),
                std::string(spin::CharCount(c.between), '.'))
          << copy;
      EXPECT_EQ(colours.substr(outerAt), std::string(spin::CharCount(outer), 'b') +
                                             std::string(spin::CharCount(c.after), '.'))
          << copy;
    }
    EXPECT_EQ(seen, c.outer) << c.article;
  }
}

TEST_F(OutputTest, DefaultsWriteTwentyIndependentRewrites) {
  article.SetText("<a~b><c~d><e~f>\r\nline two");
  ws->ToggleSavePanel();
  EXPECT_TRUE(ws->View().save_panel_visible);
  EXPECT_EQ(ws->View().save_link_caption, "Browse for folder and save");
  // Queued before the click, since the click opens the folder dialog and takes its answer at once.
  platform.folder_answers.push_back(out.path().string());
  ws->SaveLinkClicked();

  EXPECT_EQ(Files(), Numbered("Article_", 20));
  std::set<std::string> distinct;
  for (const std::string& file : Files()) {
    std::string text = out.Read(file);
    // Three chosen letters, the line break, "line two" and a closing line break make 15 bytes. The
    // article has no line break at its end; the save adds it.
    ASSERT_EQ(text.size(), 3u + 2 + 8 + 2) << file;
    EXPECT_TRUE(text[0] == 'a' || text[0] == 'b') << text;
    EXPECT_EQ(text.substr(3), "\r\nline two\r\n");
    distinct.insert(text);
  }
  // One rewrite written twenty times would leave a single text here.
  EXPECT_GT(distinct.size(), 1u);
  EXPECT_EQ(platform.title, "*Untitled \u2013 Brakvel Article Rewriter");  // still the project's
  // Eight possible copies in twenty files: two are the same.
  EXPECT_EQ(ws->View().save_link_caption, "Saved 20 copies; the closest two differ by 0\u00a0%");
  EXPECT_EQ(ws->View().message, ws->View().save_link_caption);
  EXPECT_TRUE(ws->View().save_panel_visible);
  // The panel stays up for a while with its "Saved" caption. The test fires the timer by hand
  // instead of waiting for it, and the timer must stop after that one time.
  EXPECT_EQ(platform.running_timers[TimerId::kHideSavePanel], 600);
  ws->OnTimer(TimerId::kHideSavePanel);
  EXPECT_FALSE(ws->View().save_panel_visible);
  EXPECT_FALSE(platform.TimerRunning(TimerId::kHideSavePanel));
  EXPECT_EQ(article.Text(), "<a~b><c~d><e~f>\r\nline two");
}

TEST_F(OutputTest, NameAndCountBoxes) {
  // The `_after` fields are what the boxes show once the save is done: an empty box is filled with
  // the default that was used, while "003" counts as 3 but stays as typed. A count of 0 is a save
  // of no files, not an error.
  struct Case {
    std::string name, count;
    std::vector<std::string> files;
    std::string name_after, count_after;
    std::string caption;  // its start
  } cases[] = {
      {"Copy", "003", Numbered("Copy", 3), "Copy", "003",
       "Saved 3 copies; the closest two differ by 0\u00a0%"},
      {"Copy", "0", {}, "Copy", "0", "Saved 0 copies"},
      {"", "", Numbered("Article_", 20), "Article_", "20", "Saved 20 copies; the closest"},
      {"", "2", Numbered("Article_", 2), "Article_", "2", "Saved 2 copies; the closest"},
      {"", "1", Numbered("Article_", 1), "Article_", "1", "Saved 1 copy"},
  };
  // Only two copies are possible, so among three or more files two must be equal, which gives the
  // 0 % of the first case.
  article.SetText("<x~y> text");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.count);
    // Emptied for each case, as Files() would otherwise list the copies of the case before.
    fs::remove_all(out.path());
    fs::create_directory(out.path());
    ws->SetNameBoxText(c.name);
    ws->SetCountBoxText(c.count);
    ws->ToggleSavePanel();
    platform.folder_answers.push_back(out.path().string());
    ws->SaveLinkClicked();
    EXPECT_EQ(Files(), c.files);
    EXPECT_EQ(ws->View().name_box, c.name_after);
    EXPECT_EQ(ws->View().count_box, c.count_after);
    EXPECT_EQ(ws->View().save_link_caption.substr(0, c.caption.size()), c.caption);
    // Hides the panel again; left open, the next round's ToggleSavePanel() would close it instead
    // of opening it.
    ws->OnTimer(TimerId::kHideSavePanel);
  }
}

TEST_F(OutputTest, FailuresKeepThePanelOpenWithoutSaved) {
  article.SetText("<x~y>");
  // Two obstacles: a plain file where a folder is asked for, and a folder that already has the
  // name of the second copy. Both show up in each expected list.
  out.Write("file", "");
  fs::create_directory(out / "Article_2.txt");
  struct Case {
    const char* what;
    std::string count;
    std::string folder;
    std::vector<std::string> files;
  } cases[] = {
      {"count not a number", "1a", out.path().string(), {"Article_2.txt", "file"}},
      {"folder cannot be written", "5", (out / "file").string(), {"Article_2.txt", "file"}},
      {"second file cannot be written",
       "5",
       out.path().string(),
       {"Article_1.txt", "Article_2.txt", "file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ws->SetCountBoxText(c.count);
    // A failure leaves the panel open, so an unconditional toggle would close it from the second
    // case on.
    if (!ws->View().save_panel_visible) ws->ToggleSavePanel();
    platform.folder_answers.push_back(c.folder);
    ws->SaveLinkClicked();
    EXPECT_EQ(Files(), c.files);
    EXPECT_EQ(ws->View().save_link_caption, "Browse for folder and save");
    EXPECT_TRUE(ws->View().save_panel_visible);
    EXPECT_FALSE(platform.TimerRunning(TimerId::kHideSavePanel));
    EXPECT_EQ(platform.busy, 0);  // the wait cursor ends with the failure
  }
}

// "differ by at least N %": every two saved copies meet the bound; a bound
// the article cannot meet saves the copies it could make and says so; a
// number above 100 saves nothing.
TEST_F(OutputTest, DifferenceBoxBoundsEveryPairOfCopies) {
  // Seven groups of four options give 4^7 = 16384 copies, ample room for five that differ by half
  // or more.
  article.SetText(
      "<The quick~A fast~One swift~The rapid> <brown~red~grey~black> <fox~dog~cat~hare> "
      "<jumps over~leaps over~runs past~walks by> <the lazy~a sleepy~the idle~a tired> "
      "<hen~cow~pig~goat> <today~at noon~at dawn~again>.");
  // The box keeps three characters, so "3000" becomes "300", which still lies above 100 and is
  // refused at the save.
  ws->SetDifferenceBoxText("3000");
  EXPECT_EQ(ws->View().difference_box, "300");
  ws->ToggleSavePanel();
  platform.folder_answers.push_back(out.path().string());
  ws->SaveLinkClicked();
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(ws->View().message, "The rewritten articles were not saved into \"" +
                                    out.path().string() +
                                    "\": '300' is not a percentage from 0 to 100");

  // The refused save left the panel open, so the next click needs no toggle before it.
  ws->SetDifferenceBoxText("50");
  ws->SetCountBoxText("5");
  platform.folder_answers.push_back(out.path().string());
  ws->SaveLinkClicked();
  ASSERT_EQ(Files(), Numbered("Article_", 5));
  EXPECT_GT(platform.busy_calls, 0);
  // Every start of the wait cursor was matched by an end.
  EXPECT_EQ(platform.busy, 0);
  double closest = 1.0;
  // Reads the files back and compares each of the 10 pairs once. The smallest difference found
  // must be the figure in the caption, so the caption is checked against what was written.
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j < i; ++j) {
      const double d = spin::CopyDifference(out.Read("Article_" + std::to_string(i) + ".txt"),
                                            out.Read("Article_" + std::to_string(j) + ".txt"));
      EXPECT_GE(d, 0.5) << i << " " << j;
      closest = std::min(closest, d);
    }
  }
  EXPECT_EQ(ws->View().save_link_caption,
            "Saved 5 copies; the closest two differ by " + PercentText(closest));
  ws->OnTimer(TimerId::kHideSavePanel);

  // "red sky" and "blue sky" differ by 2/3; a third copy cannot.
  fs::remove_all(out.path());
  fs::create_directory(out.path());
  article.SetText("<red~blue> sky");
  // The count box still holds 5 from the save above, which is where "2 of 5" comes from.
  ws->SetDifferenceBoxText("60");
  ws->ToggleSavePanel();
  platform.folder_answers.push_back(out.path().string());
  ws->SaveLinkClicked();
  EXPECT_EQ(Files(), Numbered("Article_", 2));
  EXPECT_EQ(ws->View().message,
            "Only 2 of 5 copies differ from each other by at least 60\u00a0%: those 2 were saved.");
  // 2/3 is 66.67 %, shown as 66: the figure is cut off, not rounded up.
  EXPECT_EQ(ws->View().save_link_caption, "Saved 2 copies; the closest two differ by 66\u00a0%");
}

TEST_F(OutputTest, CancelledFolderDialogHidesThePanel) {
  ws->ToggleSavePanel();
  // No folder answer is queued, which the dialog reports as cancelled.
  ws->SaveLinkClicked();
  EXPECT_FALSE(ws->View().save_panel_visible);
  EXPECT_TRUE(Files().empty());
  ws->ToggleSavePanel();
  EXPECT_TRUE(ws->View().save_panel_visible);
  ws->ToggleSavePanel();
  EXPECT_FALSE(ws->View().save_panel_visible);
}

TEST_F(OutputTest, CountBoxTakesSixDigitsAtMostAndAHundredThousandCopies) {
  // Backspace has to be let through with the digits, or a typed number could not be corrected;
  // Tab, Return and Delete (0x7F) are refused as characters.
  for (char key : std::string("0123456789\b"))
    EXPECT_TRUE(Workspace::CountBoxAcceptsKey(key)) << int(key);
  for (char key : std::string("aZ -+.\r\t\x7F"))
    EXPECT_FALSE(Workspace::CountBoxAcceptsKey(key)) << int(key);
  // Text set from outside is cut to its first six digits. That still allows 123456, so the limit
  // of 100000 copies is checked separately at the save.
  ws->SetCountBoxText("12345678");
  EXPECT_EQ(ws->View().count_box, "123456");
  article.SetText("<x~y>");
  ws->ToggleSavePanel();
  platform.folder_answers.push_back(out.path().string());
  ws->SaveLinkClicked();
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(ws->View().message,
            "The rewritten articles were not saved into \"" + out.path().string() +
                "\": 123456 copies are more than can be saved at once: at most 100000.");
  ws->SetDifferenceBoxText("12345");
  EXPECT_EQ(ws->View().difference_box, "123");
}

TEST_F(OutputTest, CopyToClipboardTakesTheSelectionOrEverything) {
  result.SetText("the quick brown fox");
  result.Select(4, 5);
  ws->CopyToClipboard();
  EXPECT_EQ(platform.clipboard, "quick");
  EXPECT_EQ(result.SelStart(), 4);
  EXPECT_EQ(result.SelLength(), 5);

  // An empty selection stands for the whole text. Copying everything must not move the caret from
  // 9 or leave text selected.
  result.Select(9, 0);
  ws->CopyToClipboard();
  EXPECT_EQ(platform.clipboard, "the quick brown fox");
  EXPECT_EQ(result.SelStart(), 9);
  EXPECT_EQ(result.SelLength(), 0);
  EXPECT_FALSE(result.RedrawSuspended());
}

// A cancelled save stops after a whole copy: the files written are complete
// and numbered from 1, nothing after them, and the status line says so.
TEST_F(OutputTest, ACancelledSaveLeavesOnlyWholeCopies) {
  article.SetText("<a~b> <c~d> <e~f> <g~h> text");
  // Stops the save at the seventh of fifty copies.
  platform.cancel_at = 7;
  ws->SetCountBoxText("50");
  ws->ToggleSavePanel();
  platform.folder_answers.push_back(out.path().string());
  ws->SaveLinkClicked();
  EXPECT_EQ(Files(), Numbered("Article_", 7));
  // "a c e g" is 7 bytes, then a space, "text" and the closing line break: 14 bytes, so a file cut
  // short would be noticed.
  for (const std::string& file : Files()) EXPECT_EQ(out.Read(file).size(), 7u + 1 + 4 + 2) << file;
  EXPECT_EQ(ws->View().message, "Saving stopped: 7 of 50 copies were saved into \"" +
                                    out.path().string() + "\", each one whole.");
  ASSERT_GE(platform.progress.size(), 8u);
  EXPECT_EQ(platform.progress.front(), (std::pair{1, 50}));
  // The last report is 50 of 50 although only seven files were written: a stopped save also takes
  // the progress to its end.
  EXPECT_EQ(platform.progress.back(), (std::pair{50, 50}));  // the progress ends
}

}  // namespace
}  // namespace app
