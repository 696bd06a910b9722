// The caret's text in the variation panel and the variation groups it builds,
// on headless editors.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/workspace_fixture.h"
#include "spin/marker_set.h"

namespace app::testing {
namespace {

// Places the caret in the article with clicks, drags and keys, checks what lands in the variation
// panel, then edits the panel and checks the group that replaces the target. Focus steers this: a
// change in the panel reaches the article only while the article is not focused and the panel is
// not being filled by the workspace. A test therefore clicks with the focus on the article, and
// AddOptions moves it to the panel. Loops reuse the same editors, so each round sets up its own
// text or caret.
constexpr Color kBlue = Rgb(0, 0, 255), kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 128, 0),
                kPurple = Rgb(128, 0, 128);

// Every test starts with a shown workspace and the focus on the article, so the first click fills
// the panel without writing anything back.
class VariationTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    StartAndShow();
    article.SetFocus();
  }
  using WorkspaceTest::Click;
  // Declaring this overload would hide the fixture's two-argument Click, which it calls; the
  // using-declaration above keeps that one visible.
  void Click(int position) { Click(article, position); }
  // The button is held during the press and the move and up at the release, as the events' second
  // value says. The selection runs from the first position up to, but not including, the second.
  void Drag(int from, int to) {
    article.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, from});
    article.MouseMove({MouseButton::kLeft, kLeftButton, 0, 0, to});
    article.MouseUp({MouseButton::kLeft, 0, 0, 0, to});
  }
  // Options added to the panel as a click on a synonym adds them.
  void AddOptions(std::initializer_list<std::string> options) {
    // Without the focus here the article would still have it, and the panel's change handler would
    // return before applying anything.
    variations.SetFocus();
    // Each appended line rebuilds the group. "big" first becomes "<big~large>", which is then the
    // target, and the next line replaces that with "<big~large~great>".
    for (const std::string& option : options) variations.AppendLine(option);
  }
  Color ColourAt(int position) const { return article.Document().FormatAt(position).color; }
  // The colour of every character of the span, or a marker colour when mixed.
  Color SpanColour(int start, int end) const {
    // The end is exclusive, and the first character sets the colour the rest must match.
    Color c = ColourAt(start);
    for (int i = start; i < end; ++i)
      if (ColourAt(i) != c) return 0xFEFEFEFE;
    return c;
  }
};

TEST_F(VariationTest, CaretTakesWordSentenceOrClause) {
  struct Case {
    std::string text;
    int caret;
    std::set<int> keys;
    bool ctrl_option, alt_option;
    std::string panel;
    TargetSpan target;
  } cases[] = {
      {"The big dog", 5, {}, true, true, "big", {4, 7}},
      {"The big dog", 7, {}, true, true, "big", {4, 7}},
      {"One. Two three! Four", 11, {keys::kControl}, true, true, "Two three", {5, 14}},
      {"One. Two three ! Four", 11, {keys::kControl}, true, true, "Two three", {5, 14}},
      {"One, two three", 11, {keys::kMenu}, true, true, "two three", {5, 14}},
      // Word-wise caret moves with CTRL take the word.
      {"One. Two three! Four", 11, {keys::kControl, keys::kLeft}, true, true, "three", {9, 14}},
      {"One. Two three! Four", 11, {keys::kControl, keys::kRight}, true, true, "three", {9, 14}},
      // Unchecked options leave the word.
      {"One. Two three! Four", 11, {keys::kControl}, false, true, "three", {9, 14}},
      {"One, two three", 11, {keys::kMenu}, true, false, "three", {9, 14}},
      // Ctrl+Shift takes the clause as Alt does (where the desktop keeps Alt).
      {"One, two three", 11, {keys::kControl, keys::kShiftKey}, true, true, "two three", {5, 14}},
      {"One, two three", 11, {keys::kControl, keys::kShiftKey}, true, false, "three", {9, 14}},
      // Last sentence without final punctuation, a final line break outside.
      {"One. Two\r\nthree\r\n", 12, {keys::kControl}, true, true, "Two\r\nthree", {5, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.caret));
    ws->SetCtrlSentence(c.ctrl_option);
    ws->SetAltClause(c.alt_option);
    article.SetText(c.text);
    platform.keys_down = c.keys;
    Click(c.caret);
    platform.keys_down.clear();
    EXPECT_EQ(variations.Text(), c.panel);
    EXPECT_EQ(variations.SelStart(), static_cast<int>(c.panel.size()));
    EXPECT_EQ(ws->Target(), c.target);
    EXPECT_EQ(article.Text(), c.text);  // filling the panel applies nothing
  }
}

// A Shift+click extends the selection; with Ctrl the clause is taken where
// the button went down, not the stretch selected.
TEST_F(VariationTest, CtrlShiftClickTakesTheClauseUnderThePointer) {
  article.SetText("One, two three. Four");
  article.Select(0, 0);
  platform.keys_down = {keys::kControl, keys::kShiftKey};
  article.MouseDown({MouseButton::kLeft, kLeftButton | kShift | kCtrl, 0, 0, 10});
  article.Select(0, 10);  // what the view does with Shift held
  article.MouseUp({MouseButton::kLeft, kShift | kCtrl, 0, 0, 10});
  platform.keys_down.clear();
  EXPECT_EQ(variations.Text(), "two three");
  EXPECT_EQ(ws->Target(), (TargetSpan{5, 14}));
}

// The context menu's "Select sentence" and "Select clause" at the caret.
TEST_F(VariationTest, SelectSentenceAndClauseFromTheCaret) {
  const struct {
    bool clause;
    std::string panel;
    TargetSpan target;
  } cases[] = {{false, "One, two three", {0, 14}}, {true, "two three", {5, 14}}};
  for (const auto& c : cases) {
    article.SetText("One, two three. Four");
    article.Select(10, 0);
    ws->TakeSentence(c.clause);
    EXPECT_EQ(variations.Text(), c.panel);
    EXPECT_EQ(ws->Target(), c.target);
    EXPECT_EQ(article.SelStart(), c.target.start);
    EXPECT_EQ(article.SelLength(), c.target.end - c.target.start);
  }
}

// Select all is no variation: the panel stays empty, and "Apply to all"
// after it changes nothing.
TEST_F(VariationTest, SelectAllFillsNothing) {
  article.SetText("The big dog. The big cat.");
  Click(5);
  ASSERT_EQ(variations.Text(), "big");
  article.SelectAll();
  EXPECT_EQ(variations.Text(), "");
  ws->ApplyToAll();
  EXPECT_EQ(article.Text(), "The big dog. The big cat.");
}

TEST_F(VariationTest, SelectionIsTakenUnchangedAndKeepsTheTarget) {
  article.SetText("The big dog");
  Click(5);
  article.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, 5});
  article.MouseMove({MouseButton::kLeft, kLeftButton, 0, 0, 9});
  article.MouseUp({MouseButton::kLeft, 0, 0, 0, 9});
  // The drag from 5 to 9 takes half words as they are. The target stays the word from the earlier
  // click, since ApplyVariation adopts a selection only when a group is applied.
  EXPECT_EQ(variations.Text(), "ig d");
  EXPECT_EQ(ws->Target(), (TargetSpan{4, 7}));
}

TEST_F(VariationTest, PressThatLeavesTheCaretStillFillsThePanel) {
  article.SetText("The big dog");
  Click(5);
  Click(5);  // no selection change: the release fills the panel again
  EXPECT_EQ(variations.Text(), "big");
}

TEST_F(VariationTest, EmptyArticleLeavesPanelAndSynonymsAlone) {
  synonyms.SetText("kept");
  variations.SetText("kept too");
  article.LoadFromString("");  // a load raises the selection change
  EXPECT_EQ(variations.Text(), "kept too");
  EXPECT_EQ(synonyms.Text(), "kept");
}

TEST_F(VariationTest, ShowSelectionSelectsTheWordButNotWhileTyping) {
  article.SetText("The big dog");
  ws->SetShowSelection(true);
  // The selection has to stay visible when the focus moves to the panel, so hiding is off while
  // the option is on.
  EXPECT_FALSE(article.HideSelection());
  Click(5);
  EXPECT_EQ(article.SelText(), "big");
  // While typing the caret stays where the key put it.
  article.Select(1, 0);
  ASSERT_EQ(article.SelText(), "The");
  article.PressKey(keys::kRight);
  EXPECT_EQ(variations.Text(), "The");
  EXPECT_EQ(article.SelLength(), 0);
  ws->SetShowSelection(false);
  EXPECT_TRUE(article.HideSelection());
  Click(9);
  EXPECT_EQ(article.SelLength(), 0);
}

TEST_F(VariationTest, PanelLinesBecomeAGroupInTheCaseOfTheSource) {
  // The panel's first line decides the case of all options: "Big" turns "large" into "Large", and
  // "big" turns "Huge" into "huge".
  struct Case {
    std::string text;
    int caret;
    std::initializer_list<std::string> options;
    std::string result;
  } cases[] = {
      {"The big dog", 5, {"large", "great"}, "The <big~large~great> dog"},
      {"Big dog", 1, {"large", "great"}, "<Big~Large~Great> dog"},
      {"The big dog", 5, {"Huge"}, "The <big~huge> dog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    article.SetText(c.text);
    article.SetFocus();
    Click(c.caret);
    AddOptions(c.options);
    EXPECT_EQ(article.Text(), c.result);
    const int open = static_cast<int>(c.result.find('<'));
    // One past the closing marker, to match the exclusive end of the target. In the first case the
    // group is 17 characters long from 4, so this is 21.
    const int close = static_cast<int>(c.result.find('>')) + 1;
    EXPECT_EQ(ws->Target(), (TargetSpan{open, close}));
    EXPECT_EQ(SpanColour(open, close), kBlue);
    // The colour must stop at the group and not spill onto the text after it.
    EXPECT_EQ(ColourAt(close), kBlack);
  }
}

TEST_F(VariationTest, NestedGroupsCycleBlueRedGreenPurpleBlue) {
  article.SetText("The big dog");
  Click(5);
  AddOptions({"large"});
  ASSERT_EQ(article.Text(), "The <big~large> dog");
  // Each round puts a group inside the last option of the previous one.
  for (Color expected : {kRed, kGreen, kPurple, kBlue}) {
    SCOPED_TRACE(article.Text());
    const std::string text = article.Text();
    // The last "large" is in the innermost group, so every round goes one level deeper. It is at 9
    // in the first round and, once the panel text below is applied, at 21 in the second.
    const int word = static_cast<int>(text.rfind("large"));
    article.SetFocus();
    Click(word + 2);
    ASSERT_EQ(variations.Text(), "large");
    AddOptions({"wide"});
    // "<large~wide>" is 12 characters long, the same length the colour check uses.
    EXPECT_EQ(article.Text().substr(word, 12), "<large~wide>");
    EXPECT_EQ(SpanColour(word, word + 12), expected);
    // Back to an option named "large" for the next round.
    variations.SetText("large\r\nwide\r\nlarge");
  }
}

TEST_F(VariationTest, MultilineOptionKeepsItsInnerLineBreak) {
  article.SetText("It rains. Cold.");
  // The nine characters include the full stop, so it becomes part of the first option.
  Drag(0, 9);
  ASSERT_EQ(variations.Text(), "It rains.");
  ws->InsertMultilineVariation();
  EXPECT_TRUE(ws->Flags().multiline_mode);
  EXPECT_TRUE(variations.Focused());
  // The platform only records the queued Enter; the test presses the key itself further down.
  EXPECT_EQ(platform.log.back(), "queue key " + std::to_string(keys::kReturn));
  // The template line: navy, bold, underlined, protected.
  const int at = static_cast<int>(variations.Text().find(Workspace::kTemplateLine));
  // The template line must come after the selected text, so position 0 would be wrong as well as a
  // missing line.
  ASSERT_GT(at, 0);
  const CharFormat tpl = variations.Document().FormatAt(at);
  EXPECT_EQ(tpl.color, Rgb(0, 0, 128));
  EXPECT_TRUE(tpl.bold && tpl.underline && tpl.protect);
  variations.PressKey(keys::kReturn);  // the queued key
  // The typed CR becomes a line break inside the option. Only the template line separates options
  // in this mode, so the break does not start a new one.
  variations.TypeText("Rain is\rfalling.");
  EXPECT_EQ(article.Text(), "<It rains.~Rain is\r\nfalling.> Cold.");
  // Typed text is not formatted like the template.
  EXPECT_FALSE(variations.Document().FormatAt(variations.Text().size() - 1).protect);
  // The group has 29 characters: three markers, 9 for the first option, and 17 for the second with
  // its line break counted as two.
  EXPECT_EQ(SpanColour(0, 29), kBlue);

  // The template line cannot be deleted by typing.
  variations.Select(at + 5, 0);
  for (int i = 0; i < 8; ++i) variations.PressKey(keys::kBack);
  variations.SelectAll();
  variations.PressKey(keys::kDelete);
  EXPECT_NE(variations.Text().find(Workspace::kTemplateLine), std::string::npos);

  // A click into the article clears it and ends the multi-line mode.
  article.SetFocus();
  // The group ends at 29 and a space follows, so 31 is the second letter of "Cold".
  Click(31);
  EXPECT_EQ(variations.Text(), "Cold");
  EXPECT_FALSE(ws->Flags().multiline_mode);
}

TEST_F(VariationTest, ApplyToAllSkipsTheTargetAndLongerWords) {
  article.SetText("The big dog. Big cats and bigger big.");
  Click(5);
  AddOptions({"large"});
  ASSERT_EQ(article.Text(), "The <big~large> dog. Big cats and bigger big.");
  // The "big" inside the group is at position 6 counted from 1, and ApplyToAll skips from target
  // start plus 2, also 6, over the length of the panel text. "bigger" is no whole-word match.
  ws->ApplyToAll();
  EXPECT_EQ(article.Text(), "The <big~large> dog. <Big~Large> cats and bigger <big~large>.");
  // The replaced words all lie behind the target, so its span does not move.
  EXPECT_EQ(ws->Target(), (TargetSpan{4, 15}));
  const int second = static_cast<int>(article.Text().find("<Big"));
  EXPECT_EQ(SpanColour(second, second + 11), kBlue);
  EXPECT_FALSE(ws->Flags().busy);
}

TEST_F(VariationTest, FirstArticleLineEmptyChangesNothing) {
  article.SetText("\r\nbig dog");
  // Positions 0 and 1 are the line break, so 3 is inside "big". The panel fills as usual, but its
  // handler stops at the empty first line of the article.
  Click(3);
  ASSERT_EQ(variations.Text(), "big");
  AddOptions({"large"});
  EXPECT_EQ(article.Text(), "\r\nbig dog");
}

TEST_F(VariationTest, EmptyPanelLeavesAnEmptyGroup) {
  article.SetText("The big dog");
  Click(5);
  AddOptions({"large"});
  variations.SelectAll();
  // An emptied panel still yields one empty line, so ApplyVariation goes on and replaces the whole
  // old group with the bare markers.
  variations.PressKey(keys::kBack);
  EXPECT_EQ(article.Text(), "The <> dog");
}

TEST_F(VariationTest, PasteTrimsTheClipboard) {
  article.SetText("The big dog");
  Click(5);
  // The empty option opens a new line in the panel, and the paste lands there instead of joining
  // "big".
  AddOptions({""});
  platform.clipboard = " \t huge \r\n";
  ws->PasteIntoVariationPanel();
  // The trimmed text is written back to the clipboard, because the panel pastes from there.
  EXPECT_EQ(platform.clipboard, "huge");
  EXPECT_EQ(variations.Text(), "big\r\nhuge");
  EXPECT_EQ(article.Text(), "The <big~huge> dog");
}

TEST_F(VariationTest, SearchHighlightingComesBackAfterAVariation) {
  article.SetText("The big dog big");
  ws->SetSearchText("dog");
  Click(5);
  AddOptions({"large"});
  EXPECT_EQ(article.Text(), "The <big~large> dog big");
  // The highlighting is taken off before the group goes in and put back by a new search. "dog" has
  // moved from 8 to 16, hence the sixteen dots in front.
  EXPECT_EQ(Highlights(article), "................xxx....");
}

}  // namespace
}  // namespace app::testing
