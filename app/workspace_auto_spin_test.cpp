// The "Auto-spin" command over a real thesaurus file: the words of the
// selection or of the whole article wrapped, the new groups coloured, the
// rest of the article's formatting kept, and the status line.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/workspace_fixture.h"
#include "spin/marker_set.h"
#include "talcdb/dataset/dataset_test_files.h"
#include "thesaurus/talc_thesaurus.h"

namespace app::testing {
namespace {

using talcdb::testing::WriteThesaurus;

constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kRed = Rgb(255, 0, 0);

class AutoSpinTest : public WorkspaceTest {
 protected:
  thesaurus::TalcThesaurus talc;

  void SetUp() override {
    WriteThesaurus((program / "default.tdb").string(),
                   {{"happy", "merry\r\nglad\r\ncheerful\r\njoyful"},
                    {"walk", "stroll"},
                    {"the", "this"},
                    {"garden", "yard\r\nplot"}});
    ws = std::make_unique<Workspace>(
        WorkspaceEditors{article, synonyms, variations, result}, platform, talc,
        WorkspaceFolders{program.path(), StateFolder(), launch.path(), {}, {}});
    ws->Start();
    ws->Shown();
    ws->SelectMarkerStyle(0);
  }

  // Each character's colour: 'b' blue, 'r' red, '.' black.
  std::string Colours() {
    std::string marks;
    for (std::size_t i = 0; i < article.Document().Size(); ++i) {
      const Color c = article.Document().FormatAt(i).color;
      marks += c == kBlue ? 'b' : c == kRed ? 'r' : c == kBlack ? '.' : '?';
    }
    return marks;
  }
};

TEST_F(AutoSpinTest, WrapsTheWholeArticleOrTheSelection) {
  struct Case {
    const char* article;
    int selStart, selLength;
    const char* expected;
    const char* message;
  } cases[] = {
      {"The happy walk.\r\nHappy <walk~run> garden", 0, 0,
       "The <happy~merry~glad~cheerful> <walk~stroll>.\r\n<Happy~Merry~Glad~Cheerful> <walk~run> "
       "<garden~yard~plot>",
       "Auto-spin wrapped 4 words with synonyms."},
      // Only words wholly inside the selection; "Happy" still starts a sentence.
      {"The walk. Happy garden walk", 10, 13,
       "The walk. <Happy~Merry~Glad~Cheerful> <garden~yard~plot> walk",
       "Auto-spin wrapped 2 words with synonyms."},
      {"The walk. Happy garden walk", 1, 5, "The walk. Happy garden walk",
       "Auto-spin found no word with synonyms in the selection."},
      {"the sky, Paris", 0, 0, "the sky, Paris",
       "Auto-spin found no word with synonyms in the article."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    article.SetText(c.article);
    article.Select(c.selStart, c.selLength);
    ws->AutoSpin();
    EXPECT_EQ(article.Text(), c.expected);
    EXPECT_EQ(ws->View().message, c.message);
    EXPECT_FALSE(ws->Flags().busy);
  }
}

TEST_F(AutoSpinTest, NewGroupsAreColouredAndTheRestKeepsItsFormat) {
  article.SetText("happy <a~b> walk");
  Colour(article, 6, 5, kRed);
  article.Select(0, 0);
  ws->AutoSpin();
  ASSERT_EQ(article.Text(), "<happy~merry~glad~cheerful> <a~b> <walk~stroll>");
  EXPECT_EQ(Colours(), std::string(27, 'b') + "." + "rrrrr" + "." + std::string(13, 'b'));
  // The caret stays where it was, and a selection covers the same text after.
  EXPECT_EQ(article.SelStart(), 0);
  EXPECT_EQ(article.SelLength(), 0);
  article.SetText("a walk in the garden");
  article.Select(2, 4);
  ws->AutoSpin();
  EXPECT_EQ(article.SelStart(), 2);
  EXPECT_EQ(article.SelLength(), 13);
  EXPECT_EQ(article.SelText(), "<walk~stroll>");
}

// The variation panel and the target follow the caret into the new text: a
// target left on the old text would make the panel's next change replace
// the wrong span.
TEST_F(AutoSpinTest, ThePanelAndTheTargetFollowTheNewText) {
  article.SetText("happy walk");
  Click(article, 7);
  ASSERT_EQ(variations.Text(), "walk");
  ASSERT_EQ(ws->Target().start, 6);
  ws->AutoSpin();
  ASSERT_EQ(article.Text(), "<happy~merry~glad~cheerful> <walk~stroll>");
  // The caret stays at the same character, in the group made of its word.
  EXPECT_EQ(article.SelStart(), 30);
  EXPECT_EQ(variations.Text(), "walk");
  EXPECT_EQ(ws->Target().start, 29);
  EXPECT_EQ(ws->Target().end, 33);
}

// Protected text (kept from a project) refuses edits: its words stay, the
// groups around them still come, and the line says so.
TEST_F(AutoSpinTest, ProtectedWordsStayAndAreCounted) {
  article.SetText("happy walk in the garden");
  article.Select(6, 4);
  article.SetSelProtected(true);
  article.Select(0, 0);
  ws->AutoSpin();
  EXPECT_EQ(article.Text(), "<happy~merry~glad~cheerful> walk in the <garden~yard~plot>");
  EXPECT_EQ(Colours(), std::string(27, 'b') + std::string(13, '.') + std::string(18, 'b'));
  EXPECT_EQ(ws->View().message,
            "Auto-spin wrapped 2 words with synonyms; 1 word in protected text stayed as it was.");
}

TEST_F(AutoSpinTest, OtherMarkersAndNoThesaurus) {
  ws->SelectMarkerStyle(2);
  article.SetText("happy walk");
  ws->AutoSpin();
  EXPECT_EQ(article.Text(), "{happy|merry|glad|cheerful} {walk|stroll}");

  talc.Close();
  article.SetText("happy walk");
  ws->AutoSpin();
  EXPECT_EQ(article.Text(), "happy walk");
  EXPECT_EQ(ws->View().message,
            "Auto-spin needs a thesaurus, and none is open: choose one under Options.");
}

// A long auto-spin reports its progress between lookups; Cancel there
// leaves the article exactly as it was.
TEST_F(AutoSpinTest, CancelDuringTheLookupsChangesNothing) {
  std::string text = "happy walk";
  for (int i = 0; i < 300; ++i) {  // distinct words of letters: "wordaa", "wordab", ...
    text += " word";
    text += static_cast<char>('a' + i / 26);
    text += static_cast<char>('a' + i % 26);
  }
  article.SetText(text);
  const std::string before = article.SaveToString();
  platform.cancel_at = Workspace::kAutoSpinProgressEvery;  // the second report
  ws->AutoSpin();
  EXPECT_EQ(article.SaveToString(), before);
  EXPECT_EQ(ws->View().message, "Auto-spin was cancelled; the article is unchanged.");
  ASSERT_GE(platform.progress.size(), 3u);
  EXPECT_EQ(platform.progress[0], (std::pair{0, -1}));
  EXPECT_EQ(platform.progress.back(), (std::pair{0, 0}));  // the progress ends
  // Without Cancel the same article is spun.
  platform.cancel_at = 0;
  ws->AutoSpin();
  EXPECT_EQ(article.Text().rfind("<happy~merry~glad~cheerful> <walk~stroll> wordaa", 0), 0u);
}

}  // namespace
}  // namespace app::testing
