/*
 * Tests searching on plain strings and painting on an in-memory editor. Matches are checked as
 * lists of character positions, and painted backgrounds through Marks, which turns the editor's
 * highlighting into a string of dots and crosses. Since painting and Marks both move the
 * selection, tests that care about the selection set it after painting and read it before calling
 * Marks.
 */
#include "app/highlight.h"

#include <gtest/gtest.h>

#include "app/memory_editor.h"

namespace app {
namespace {

constexpr Color kGreen = Rgb(0, 255, 0);

TEST(Highlight, FindsEveryMatchIgnoringCase) {
  // In the third case the underscore delimits a word but the digit does not, so "cat9" is skipped.
  // "aaa" holds "aa" twice because the search advances by one character, and "\r\n" counts as two
  // characters, putting "cat" at 6. The emoji counts as one, and both forms of small sigma match
  // the capital.
  struct Case {
    std::string content, text;
    bool whole_word;
    std::vector<int> found;
  } cases[] = {
      {"cat Cat category", "cat", false, {0, 4, 8}},
      {"cat Cat category", "cat", true, {0, 4}},
      {"cat_ cat9 (cat)", "cat", true, {0, 11}},
      {"concat", "cat", true, {}},
      {"cat", "CAT", true, {0}},
      {"aaa", "aa", false, {0, 1}},
      {"anything", "", false, {}},
      {"", "x", false, {}},
      {"line\r\ncat", "cat", true, {6}},
      // Letters of every script: case folded, inside words; positions in characters.
      {"\u00C9t\u00E9 \u00E9t\u00E9", "\u00C9T\u00C9", false, {0, 4}},
      {"\u00E9t\u00E9", "t", true, {}},
      {"\U0001F600\u043B\u0435\u0442\u043E \u041B\u0415\u0422\u041E\u0448",
       "\u043B\u0435\u0442\u043E",
       true,
       {1}},
      {"\u03A3\u039F\u03A6\u039F\u03A3 \u03C3\u03BF\u03C6\u03BF\u03C2",
       "\u03C3\u03BF\u03C6\u03BF\u03C3",
       true,
       {0, 6}},
      {"\u4E2D\u6587\u3002\u4E2D", "\u4E2D", true, {3}},
      {"cafe\u0301 cafe", "cafe", true, {6}},  // a combining accent belongs to its word
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindMatches(c.content, c.text, c.whole_word), c.found) << c.content << "/" << c.text;
}

// Uses the byte count as the number of characters, so it suits ASCII text only, and leaves the
// selection on the last character.
std::string Marks(MemoryEditor& editor) {
  std::string marks;
  for (int i = 0; i < static_cast<int>(editor.Text().size()); ++i) {
    editor.Select(i, 1);
    marks += editor.SelFormat().highlight == kNoHighlight ? '.' : 'x';
  }
  return marks;
}

TEST(Highlight, PaintsMatchesAndOverlapsMergeIntoOneRun) {
  MemoryEditor editor;
  editor.SetText("aaa b aa");
  // The matches start at 0, 1 and 6; the first two share character 1, so together they paint 0 to
  // 2.
  HighlightMatches(editor, "aa", false, kGreen);
  EXPECT_EQ(Marks(editor), "xxx...xx");
  editor.Select(0, 1);
  EXPECT_EQ(editor.SelFormat().highlight, kGreen);
}

TEST(Highlight, RemovingKeepsTextOtherFormatsAndTheSelection) {
  MemoryEditor editor;
  // The text contains what looks like an RTF highlight command, which must survive removal as
  // ordinary text.
  editor.SetText("blue \\highlight1 red");
  editor.Select(0, 4);
  editor.SetSelColor(Rgb(0, 0, 255));
  // A background other than the search colour, so removal has to clear any colour and not just
  // green.
  editor.SetSelHighlight(Rgb(10, 20, 30));
  editor.Select(17, 3);
  editor.SetSelColor(Rgb(255, 0, 0));
  editor.SetSelSize(14);
  HighlightMatches(editor, "red", false, kGreen);
  HighlightMatches(editor, "highlight", false, kGreen);
  // Starts and ends off the painted ranges' edges, so a selection left over from removal would be
  // noticed.
  editor.Select(2, 7);

  RemoveHighlight(editor);
  EXPECT_EQ(editor.Text(), "blue \\highlight1 red");
  EXPECT_EQ(editor.SelStart(), 2);
  EXPECT_EQ(editor.SelLength(), 7);
  // All 20 characters are clear, including those painted before the searches.
  EXPECT_EQ(Marks(editor), std::string(20, '.'));
  editor.Select(0, 1);
  EXPECT_EQ(editor.SelColor(), Rgb(0, 0, 255));
  editor.Select(18, 1);
  EXPECT_EQ(editor.SelColor(), Rgb(255, 0, 0));
  EXPECT_EQ(editor.SelSize(), 14);
}

}  // namespace
}  // namespace app
