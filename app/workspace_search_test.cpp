// The search box over both views, taking a search text from the result
// view, and the font-size labels.
#include <gtest/gtest.h>

#include "app/testing/workspace_fixture.h"

namespace app {
namespace {

using testing::WorkspaceTest;

// Drives the workspace through its search setters, key and mouse events and font-size calls, then
// reads back the editors and the view. SetUp starts and shows the workspace before each test, so
// the tests only set texts, selections and pages. Highlights gives a string as long as the text,
// with x where a character is marked and a dot elsewhere.
class SearchTest : public WorkspaceTest {
 protected:
  void SetUp() override { StartAndShow(); }
};

TEST_F(SearchTest, HighlightsBothViewsAndKeepsTheirSelections) {
  article.SetText("cat Cat category");
  result.SetText("a cat9 cat_");
  article.Select(5, 3);
  result.Select(2, 0);
  ws->SetSearchText("cat");
  EXPECT_EQ(Highlights(article), "xxx.xxx.xxx.....");
  EXPECT_EQ(Highlights(result), "..xxx..xxx.");
  EXPECT_EQ(article.SelStart(), 5);
  EXPECT_EQ(article.SelLength(), 3);
  EXPECT_EQ(result.SelStart(), 2);
  EXPECT_FALSE(ws->Flags().busy);

  // A digit joins the word and an underscore does not: cat9 loses its mark while cat_ keeps it,
  // and category drops out of the article.
  ws->SetWholeWord(true);
  EXPECT_EQ(Highlights(article), "xxx.xxx.........");
  EXPECT_EQ(Highlights(result), ".......xxx.");

  ws->SetSearchText("");
  EXPECT_EQ(Highlights(article), std::string(16, '.'));
  EXPECT_EQ(Highlights(result), std::string(11, '.'));
}

TEST_F(SearchTest, F3AndTheIconSearchAgain) {
  ws->SetSearchText("dog");
  // Replacing the text does not search, so no mark appears until F3 is released.
  article.SetText("dog");
  EXPECT_EQ(Highlights(article), "...");
  ws->WindowKeyUp(keys::kF3);
  EXPECT_EQ(Highlights(article), "xxx");
  article.SetText("a dog");
  ws->WindowKeyUp('X');
  EXPECT_EQ(Highlights(article), ".....");
  ws->SearchIconClicked();
  EXPECT_EQ(Highlights(article), "..xxx");
  EXPECT_NE(std::find(platform.log.begin(), platform.log.end(),
                      "focus " + std::to_string(static_cast<int>(FocusTarget::kSearchBox))),
            platform.log.end());
}

// F3 selects the next match after the caret, Shift+F3 the previous one, and
// both go round at the ends; the view counts the matches.
TEST_F(SearchTest, F3MovesThroughTheMatches) {
  article.SetText("cat, Cat and a cat");  // matches at 0, 5 and 15
  ws->SetSearchText("cat");
  EXPECT_EQ(ws->View().search_matches, 3);
  EXPECT_EQ(ws->View().search_current, 0);
  article.Select(2, 0);
  const struct {
    ShiftState shift;
    int start, current;
  } steps[] = {{0, 5, 2}, {0, 15, 3}, {0, 0, 1}, {kShift, 15, 3}, {kShift, 5, 2}, {kShift, 0, 1}};
  // Each step starts from the selection the one before left, as the repeated search keeps it: from
  // 2 to 5, 15 and round to 0, then with Shift round to 15 and back to 5 and 0.
  for (const auto& s : steps) {
    ws->WindowKeyUp(keys::kF3, s.shift);
    EXPECT_EQ(article.SelStart(), s.start);
    EXPECT_EQ(article.SelLength(), 3);
    EXPECT_EQ(ws->View().search_current, s.current);
    EXPECT_EQ(ws->View().search_matches, 3);
  }
  // With no matches F3 leaves the selection alone, so it stays at 0 from the last step.
  ws->SetSearchText("dog");
  ws->WindowKeyUp(keys::kF3);
  EXPECT_EQ(ws->View().search_matches, 0);
  EXPECT_EQ(ws->View().search_current, 0);
  EXPECT_EQ(article.SelStart(), 0);  // nothing to move to
}

TEST_F(SearchTest, ClickInTheResultTakesAShortSelection) {
  article.SetText("the brown fox");
  result.SetText("a quick  brown fox \r\njumps");
  struct Case {
    int start, length;
    std::string search;
  } cases[] = {
      {8, 11, "brown fox"},  // trimmed
      {0, 0, "brown fox"},   // nothing selected: search unchanged
  };
  // The order matters: the second case expects the search text the first one left. Characters 8 to
  // 18 are the two words with a space at each end, which trimming removes.
  for (const Case& c : cases) {
    result.Select(c.start, c.length);
    result.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, -1});
    EXPECT_EQ(ws->View().search_text, c.search);
    EXPECT_EQ(result.SelLength(), 0);
    EXPECT_EQ(Highlights(article), "....xxxxxxxxx");
  }

  // Fewer than 50 characters are taken; 50 are not.
  result.SetText(std::string(60, 'w'));
  result.Select(0, 49);
  result.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, -1});
  EXPECT_EQ(ws->View().search_text, std::string(49, 'w'));
  // A different text is set first, so that a refused selection shows as an unchanged x.
  ws->SetSearchText("x");
  result.Select(0, 50);
  result.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, -1});
  EXPECT_EQ(ws->View().search_text, "x");
  EXPECT_EQ(result.SelLength(), 0);
}

TEST_F(SearchTest, FontSizeFollowsThePage) {
  article.SetText("small big");
  article.Select(6, 3);
  article.SetSelSize(20);
  article.Select(2, 1);
  result.SetText("result");

  ws->ChangeFontSize(+1);  // Edit page: every character gets the first one's size + 1
  // One character from each former size, 10 and 20; both end at 10 + 1 = 11.
  for (int i : {0, 7}) {
    article.Select(i, 1);
    EXPECT_EQ(article.SelSize(), 11) << i;
  }
  result.SelectAll();
  EXPECT_EQ(result.SelSize(), 10);

  article.Select(2, 1);
  ws->ChangeFontSize(+1);
  EXPECT_EQ(article.SelStart(), 2);
  EXPECT_EQ(article.SelLength(), 1);
  EXPECT_FALSE(article.RedrawSuspended());

  ws->ShowRewritePage();
  ws->ChangeFontSize(-1);
  result.Select(3, 1);
  EXPECT_EQ(result.SelSize(), 9);

  ws->ShowAboutPage();
  // This page has no editor to resize, so the result keeps its 9.
  ws->ChangeFontSize(+1);
  result.Select(3, 1);
  EXPECT_EQ(result.SelSize(), 9);

  ws->ShowRewritePage();
  // Eight steps take 9 down to 1, and the other four change nothing.
  for (int i = 0; i < 12; ++i) ws->ChangeFontSize(-1);
  result.Select(0, 1);
  EXPECT_EQ(result.SelSize(), 1);
}

}  // namespace
}  // namespace app
