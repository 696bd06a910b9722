#include "spin/caret_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "spin/utf8.h"

namespace spin {
namespace {

// A sample text with a '|' where the caret is: the text without the bar and
// the caret position, in characters.
struct Sample {
  std::string text;
  int caret;
};

Sample Parse(const std::string& marked) {
  const size_t bar = marked.find('|');
  EXPECT_NE(bar, std::string::npos) << marked;
  std::string text = marked;
  text.erase(bar, 1);
  return {text, static_cast<int>(CharCount(std::string_view(marked).substr(0, bar)))};
}

TEST(WordAt, TakesTheWordUnderTheCaretAndItsSpan) {
  struct Case {
    std::string marked, word;
    TargetSpan span;
  } cases[] = {
      {"big| dog", "big", {0, 3}},
      {"big |dog", "dog", {4, 7}},
      {"|big dog", "big", {0, 3}},
      {"b|ig dog", "big", {0, 3}},
      {"big do|g", "dog", {4, 7}},
      {"He said: big,|dog", "dog", {13, 16}},
      {"co-op|", "op", {3, 5}},
      {"abc123|", "abc123", {0, 6}},
      {"big ,|dog", "dog", {5, 8}},
      // Right after a delimiter the run at the caret is taken, its first
      // character even when it is a delimiter.
      {"big |,dog", ",dog", {4, 8}},
      // At the end after a delimiter the start is clipped to the last character.
      {"dog.|", ".", {3, 4}},
      {"dog |", "", {4, 4}},
      // Before a delimiter at the very start nothing is taken.
      {"|,dog", "", {0, 0}},
      {"| dog", "", {0, 0}},
      // A run that starts with a taken line break is trimmed; the span covers
      // the word only.
      {"one\r\n|two", "two", {5, 8}},
      {"one|\r\ntwo", "one", {0, 3}},
      {"one\r|\ntwo", "two", {5, 8}},
      // A caret beyond the text counts as the end.
      {"big dog|", "dog", {4, 7}},
      // Letters of every script and the backquote belong to words; spans count
      // characters, an astral one or a combining accent as one.
      {"caf\u00E9|s", "caf\u00E9s", {0, 5}},
      {"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438|\u0440!", "\u043C\u0438\u0440", {8, 11}},
      {"\u0142\u00F3d\u017A| x", "\u0142\u00F3d\u017A", {0, 4}},
      {"Stra\u00DFe |gro\u00DF", "gro\u00DF", {7, 11}},
      {"\u03BB\u03CC\u03B3\u03BF\u03C2| \u03B1", "\u03BB\u03CC\u03B3\u03BF\u03C2", {0, 5}},
      {"\u0131s\u0131k |\u0130stanbul", "\u0130stanbul", {5, 13}},
      {"\u4E2D\u6587|\u3002\u597D", "\u4E2D\u6587\u3002\u597D", {0, 4}},
      {"a \U0001F600|\U0001F601 b", "\U0001F600\U0001F601", {2, 4}},
      {"x cafe\u0301|s y", "cafe\u0301s", {2, 8}},
      {"\u0645\u0631\u062D\u0628\u0627 |\u0628\u0643", "\u0628\u0643", {6, 8}},
      {"one\u00A0|two", "two", {4, 7}},  // a no-break space ends a word
      {"don`|t stop", "don`t", {0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    Sample s = Parse(c.marked);
    TargetSpan span{99, 99};
    EXPECT_EQ(WordAt(s.text, s.caret, span), c.word);
    EXPECT_EQ(span.start, c.span.start);
    EXPECT_EQ(span.end, c.span.end);
  }
}

TEST(WordAt, EmptyTextLeavesTheSpanAlone) {
  TargetSpan span{3, 7};
  EXPECT_EQ(WordAt("", 0, span), "");
  EXPECT_EQ(span, (TargetSpan{3, 7}));
}

TEST(WordAt, CaretOutsideTheTextIsClamped) {
  TargetSpan span;
  EXPECT_EQ(WordAt("big dog", 50, span), "dog");
  EXPECT_EQ(WordAt("big dog", -3, span), "big");
}

TEST(SentenceAt, TakesTheSentenceOrClauseAndItsSpan) {
  struct Case {
    std::string marked;
    bool clause;
    std::string sentence;
    TargetSpan span;
  } cases[] = {
      {"One. Two th|ree! Four", false, "Two three", {5, 14}},
      {"One, two th|ree", true, "two three", {5, 14}},
      // Without ALT the comma does not end the sentence.
      {"One, two th|ree", false, "One, two three", {0, 14}},
      // The blank before the delimiter is trimmed and lies outside the span.
      {"One. Two th|ree !", false, "Two three", {5, 14}},
      // The last sentence runs to the end, over line breaks; a final line
      // break is trimmed away and lies outside the span.
      {"One. Two\r\nth|ree\r\n", false, "Two\r\nthree", {5, 15}},
      {"One. Two three|", false, "Two three", {5, 14}},
      // Caret at the start: from position 1, its first character taken.
      {"|One. Two", false, "One", {0, 3}},
      {"|.One. Two", false, ".One", {0, 4}},
      {"O|ne. Two", false, "One", {0, 3}},
      // Caret right after a delimiter takes the sentence that begins there.
      {"One.| Two.", false, "Two", {5, 8}},
      // Right after the last delimiter of the text nothing is taken.
      {"One. Two.|", false, "", {9, 9}},
      {"Is it? Yes: n|o; \"quote\"", false, "no", {12, 14}},
      {"\U0001F600. \u041F\u0440\u0438|\u0432\u0435\u0442 \u00E9\u0301! Z",
       false,
       "\u041F\u0440\u0438\u0432\u0435\u0442 \u00E9\u0301",
       {3, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    Sample s = Parse(c.marked);
    TargetSpan span{99, 99};
    EXPECT_EQ(SentenceAt(s.text, s.caret, c.clause, span), c.sentence);
    EXPECT_EQ(span.start, c.span.start);
    EXPECT_EQ(span.end, c.span.end);
  }
}

TEST(ItemAt, TakesTheItemBetweenListDelimiters) {
  struct Case {
    std::string marked, item;
  } cases[] = {
      {"big , gr|eat , large", "great"},
      {"big , great , lar|ge", "large"},
      {"b|ig , great", "big"},
      {"|big , great", "big"},
      {"Big\r\nlarge\r\ngr|eat\r\n", "great"},
      {"Big\r\n|large\r\n", "large"},
      {"big , great ,|", ""},
      {"big ,| great", "great"},
      {"\u0431\u043E\u043B\u044C\u0448\u043E\u0439 , \u0432\u0435\u043B\u0438\u043A|\u0438\u0439",
       "\u0432\u0435\u043B\u0438\u043A\u0438\u0439"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    Sample s = Parse(c.marked);
    EXPECT_EQ(ItemAt(s.text, s.caret, ListDelims), c.item);
  }
  EXPECT_EQ(ItemAt("", 0, ListDelims), "");
}

TEST(TrimControls, RemovesCodesUpTo32AtBothEnds) {
  EXPECT_EQ(TrimControls(std::string("\t\r\n a b \x01\0", 10)), "a b");
  EXPECT_EQ(TrimControls("   "), "");
  EXPECT_EQ(TrimControls("\u00A0x\u00A0"), "\u00A0x\u00A0");
  EXPECT_EQ(TrimControls("\r\n\u0416\U0001F600 "), "\u0416\U0001F600");
}

}  // namespace
}  // namespace spin
