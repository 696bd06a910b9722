#include "spin/string_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "spin/ansi_case.h"

namespace spin {
namespace {

const TStringManager& sm = StringManager();

TEST(CaseTables, ConvertTheLettersOfTheCodePage) {
  struct Case {
    unsigned char lower, upper;
  } letters[] = {{'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE},
                 {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (auto [lower, upper] : letters) {
    SCOPED_TRACE(int(lower));
    EXPECT_EQ(sm.UpperChar(char(lower)), char(upper));
    EXPECT_EQ(sm.LowerChar(char(upper)), char(lower));
    EXPECT_EQ(sm.UpperChar(char(upper)), char(upper));
    EXPECT_EQ(sm.LowerChar(char(lower)), char(lower));
    EXPECT_TRUE(IsAnsiUpper(char(upper)));
    EXPECT_FALSE(IsAnsiUpper(char(lower)));
  }
  // Characters without a case partner: digits, signs, sharp s, micro, the
  // multiplication and division signs, the feminine and masculine ordinals.
  for (int c : {int('1'), int('@'), int('['), 0xDF, 0xB5, 0xD7, 0xF7, 0xAA, 0xBA, 0x00, 0x83}) {
    SCOPED_TRACE(int(c));
    EXPECT_EQ(sm.UpperChar(char(c)), char(c));
    EXPECT_EQ(sm.LowerChar(char(c)), char(c));
    EXPECT_FALSE(IsAnsiUpper(char(c)));
  }
  int upperCount = 0;
  for (bool isUpper : UpperCaseClass) upperCount += isUpper;
  EXPECT_EQ(upperCount, 26 + 30 + 4);  // A-Z, C0-DE without D7, and four more
}

TEST(CaseTables, InPlaceVariantsChangeOneCharacter) {
  std::string s = "abc";
  sm.UpperChar(s, 2);
  EXPECT_EQ(s, "aBc");
  sm.LowerChar(s, 2);
  EXPECT_EQ(s, "abc");
  EXPECT_THROW(sm.UpperChar(s, 0), std::out_of_range);
  EXPECT_THROW(sm.LowerChar(s, 4), std::out_of_range);
}

TEST(StringManager, Searches) {
  struct Case {
    const char* op;
    std::string sub, s;
    TextPos start, expected;
  } cases[] = {
      {"PosFrom", "b", "abcb", 3, 4},     {"PosFrom", "b", "abc", 5, 0},
      {"PosFrom", "b", "abcb", -7, 2},    {"PosFrom", "bc", "abcb", 1, 2},
      {"PosFrom", "B", "abc", 1, 0},      {"PosFrom", "cbx", "abcb", 1, 0},
      {"PosFrom", "x", "", 1, 0},         {"PosFrom", "", "", 1, 0},
      {"PosTextFrom", "B", "abc", 1, 2},  {"PosTextFrom", "\xC9t\xC9", "l'\xE9t\xE9", 1, 3},
      {"PosTextFrom", "", "abc", 1, 0},   {"PosTextFrom", "c", "abc", 4, 0},
      {"PosTextFrom", "AB", "xab", 0, 2}, {"LastPos", "ab", "abxab", -1, 4},
      {"LastPos", "ab", "abxabxx", 2, 1}, {"LastPos", "ab", "abxabx", 4, 4},
      {"LastPos", "ab", "abxab", 9, 4},   {"LastPos", "", "abc", -1, 0},
      {"LastPos", "abcd", "abc", -1, 0},  {"LastPos", "AB", "abxab", -1, 0},
      {"LastPos", "abc", "abc", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + "('" + c.sub + "', '" + c.s + "', " + std::to_string(c.start) +
                 ")");
    const std::string op = c.op;
    const TextPos got = op == "PosFrom"       ? sm.PosFrom(c.sub, c.s, c.start)
                        : op == "PosTextFrom" ? sm.PosTextFrom(c.sub, c.s, c.start)
                                              : sm.LastPos(c.sub, c.s, c.start);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(StringManager, EmptySubIsARangeErrorForPosFromAndWhatUsesIt) {
  for (auto call : {+[] { sm.PosFrom("", "abc", 1); }, +[] { sm.TextAfter("", "abc", 1); },
                    +[] { sm.TextBefore("", "abc", 2); }}) {
    try {
      call();
      ADD_FAILURE() << "no range error";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Range check error");
    }
  }
}

TEST(StringManager, PosWordText) {
  struct Case {
    std::string word, s;
    TextPos start, expected;
  } cases[] = {
      {"cat", "Cat,category cat", 1, 1},
      {"cat", "Cat,category cat", 2, 14},
      {"cat", "category", 1, 0},
      {"cat", "bobcat cat", 1, 8},
      {"CAT", "a cat.", 1, 3},
      {"cat", "cat`", 1, 0},  // the backquote is a word character
      {"", "cat", 1, 0},
      {"cat", "ca", 1, 0},
      {"cat", "cat", 2, 0},
      {"cat", "x cat", -3, 3},
      {"\xE9t\xE9", "\xC9T\xC9 x", 1, 1},
      {"cat", "cats cat", 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.word + "' in '" + c.s + "' from " + std::to_string(c.start));
    EXPECT_EQ(sm.PosWordText(c.word, c.s, WordDelims, c.start), c.expected);
  }
}

TEST(StringManager, Cuts) {
  EXPECT_EQ(sm.TextAfter("@", "@<a~b>", 1), "<a~b>");
  EXPECT_EQ(sm.TextAfter("x", "abc", 1), "");
  EXPECT_EQ(sm.TextAfter("b", "abcb", 3), "");
  EXPECT_EQ(sm.TextAfter("b", "abcbd", 3), "d");
  EXPECT_EQ(sm.TextBefore("x", "abc", 1), "abc");
  EXPECT_EQ(sm.TextBefore("c", "abc", 1), "ab");
  EXPECT_EQ(sm.TextBefore(".tdb", "default.tdb", 1), "default");
  EXPECT_EQ(sm.TextBeforeLast(" , ", "a , b , "), "a , b");
  EXPECT_EQ(sm.TextBeforeLast("~", "a~b~"), "a~b");
  EXPECT_EQ(sm.TextBeforeLast("x", "abc"), "abc");
  EXPECT_EQ(sm.TextBeforeLast("~", ""), "");

  EXPECT_EQ(sm.LeftChars("abc", 2), "ab");
  EXPECT_EQ(sm.LeftChars("abc", 9), "abc");
  EXPECT_EQ(sm.LeftChars("abc", 0), "");
  EXPECT_EQ(sm.LeftChars("abc", -1), "");

  EXPECT_EQ(sm.CopyRange("abcde", 2, 4), "bcd");
  EXPECT_EQ(sm.CopyRange("abcde", 4, 2), "");
  EXPECT_EQ(sm.CopyRange("abcde", 6, 9), "");
  EXPECT_EQ(sm.CopyRange("abcde", 4, 99), "de");
  EXPECT_EQ(sm.CopyRange("abcde", 3, 3), "c");
  EXPECT_EQ(sm.CopyRange("abcde", -1, 2), "ab");
}

TEST(StringManager, SplitByChars) {
  const TCharSet markers = TCharSet::Of("<~>");
  struct Case {
    std::string s;
    std::vector<std::string> pieces;
  } cases[] = {
      {"<~b>", {"b"}}, {"<a~~b>", {"a", "b"}}, {"< a ~ b >", {" a ", " b "}}, {"<~>", {}},
      {"", {}},        {"plain", {"plain"}},   {"a<b", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(sm.SplitByChars(c.s, markers), c.pieces);
  }
  std::vector<std::string> list = {"kept"};
  EXPECT_EQ(&sm.SplitByChars("x~y", list, markers), &list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(StringManager, ReplaceEx) {
  const TCharSet none;
  struct Case {
    std::string find, replace, s;
    TextPos start;
    TReplaceOptions options;
    TCharSet delims;
    std::string expected;
    int count;
    TextPos startAfter;
  } cases[] = {
      // Inserted text is never searched again.
      {"a", "aa", "aaa", 1, {}, none, "aaaaaa", 3, 1},
      {"a", "", "banana", 1, {}, none, "bnn", 3, 1},
      {"an", "AN", "banana", 3, roFirstOnly, none, "banANa", 1, 3},
      {"an", "AN", "banana", 0, {}, none, "bANANa", 2, 1},
      {"AN", "x", "banana", 1, {}, none, "banana", 0, 1},
      {"AN", "x", "banana", 1, roIgnoreCase, none, "bxxa", 2, 1},
      // Nothing can match: Start becomes 0.
      {"", "x", "abc", 1, {}, none, "abc", 0, 0},
      {"a", "x", "", 1, {}, none, "", 0, 0},
      {"bc", "x", "abc", 3, {}, none, "abc", 0, 0},
      // Whole words; with an empty delimiter set the rule has no effect.
      {"cat", "dog", "cat category cat", 1, roWholeWord, WordDelims, "dog category dog", 2, 1},
      {"cat", "dog", "cat category", 1, roWholeWord, none, "dog dogegory", 2, 1},
      {"cat", "dog", "bobcat", 1, roWholeWord, WordDelims, "bobcat", 0, 1},
      // The character before a candidate is read from the text as changed so far.
      {"a", "b", "a a", 1, roWholeWord, TCharSet::Of(" b"), "b b", 2, 1},
      {"a", "x", "aa", 1, roWholeWord, TCharSet::Of(" "), "aa", 0, 1},
      {"ab", "", "abab", 1, roWholeWord, TCharSet::Of(" "), "abab", 0, 1},
      {"ab", "", "ab ab", 1, roWholeWord | roEatDelimiter, TCharSet::Of(" "), "", 2, 1},
      // Eating the delimiter after the match, or before it at the end of S.
      {"cat", "", "cat, dog", 1, roWholeWord | roEatDelimiter, WordDelims, " dog", 1, 1},
      {"dog", "", "cat, dog", 1, roWholeWord | roEatDelimiter, WordDelims, "cat,", 1, 1},
      {"dog", "", "dog", 1, roWholeWord | roEatDelimiter, WordDelims, "", 1, 1},
      {"dog", "", "cat dog", 1, roEatDelimiter, WordDelims, "cat ", 1, 1},
      // Preserving the case of the replaced characters, offset by offset.
      {"big", "large", "Big BIG big", 1, roIgnoreCase | roPreserveCase, none, "Large LARge large",
       3, 1},
      {"\xE9t\xE9", "ete", "\xC9T\xC9", 1, roIgnoreCase | roPreserveCase, none, "ETE", 1, 1},
      {"cat", "", "Cat", 1, roIgnoreCase | roPreserveCase, none, "", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.find + "' -> '" + c.replace + "' in '" + c.s + "' options " +
                 std::to_string(c.options.Bits()));
    std::string s = c.s;
    TextPos start = c.start;
    EXPECT_EQ(sm.ReplaceEx(c.find, c.replace, s, start, c.options, c.delims), c.count);
    EXPECT_EQ(s, c.expected);
    EXPECT_EQ(start, c.startAfter);
  }
}

TEST(StringManager, ReplaceExWithNegativeStartIsARangeError) {
  std::string s = "abc";
  TextPos start = -1;
  EXPECT_THROW(sm.ReplaceEx("b", "x", s, start, {}, WordDelims), std::out_of_range);
}

TEST(StringManager, ReplaceAll) {
  EXPECT_EQ(sm.ReplaceAll("", "x", "abc", false, false, false, WordDelims), "abc");
  EXPECT_EQ(sm.ReplaceAll("~", "|", "<a~b~c>", false, false, false, WordDelims), "<a|b|c>");
  EXPECT_EQ(sm.ReplaceAll("Big", "large", "big Big", false, false, false, WordDelims), "big large");
  EXPECT_EQ(sm.ReplaceAll("big", "large", "Big bigger", true, true, true, WordDelims),
            "Large bigger");
  // Never first-only, never eating delimiters.
  EXPECT_EQ(sm.ReplaceAll("a", "", "a a a", false, true, false, WordDelims), "  ");
  EXPECT_EQ(TReplaceOptions(roIgnoreCase).Bits(), 1);
  EXPECT_EQ((roWholeWord | roFirstOnly | roPreserveCase | roEatDelimiter).Bits(), 2 + 4 + 8 + 16);
}

}  // namespace
}  // namespace spin
