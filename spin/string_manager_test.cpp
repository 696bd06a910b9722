/*
 * Checks case conversion, searching, cutting, splitting and replacing against literal expected
 * results. Many tests keep their inputs in a local table and run each row through one loop, so a
 * new behaviour is usually added as a row. SCOPED_TRACE names the row in a failure message, and
 * the EXPECT macros let the remaining rows run after a failure. The searches that ignore case rest
 * on the folding that the case tests check, so a change in folding can show up in both.
 */
#include "spin/string_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "spin/ansi_case.h"
#include "spin/char_case.h"
#include "text/windows_1252.h"

namespace spin {
namespace {

const TStringManager& sm = StringManager();

// The code page's own tables, which case must keep giving on its characters.
TEST(CaseTables, ConvertTheLettersOfTheCodePage) {
  // Unsigned bytes let values such as 0xE0 stand in the braces without a narrowing error where
  // char is signed; they become char only at the calls.
  struct Case {
    unsigned char lower, upper;
  } letters[] = {{'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE},
                 {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (auto [lower, upper] : letters) {
    SCOPED_TRACE(int(lower));
    EXPECT_EQ(AnsiUpper(char(lower)), char(upper));
    EXPECT_EQ(AnsiLower(char(upper)), char(lower));
    EXPECT_TRUE(IsAnsiUpper(char(upper)));
    EXPECT_FALSE(IsAnsiUpper(char(lower)));
  }
  // The pairs above show that chosen letters are marked; the total of 60 also catches a byte
  // marked by mistake. C0 to DE is 31 codes, less D7 makes 30, and the four more are 8A, 8C, 8E
  // and 9F from the pairs.
  int upperCount = 0;
  for (bool isUpper : UpperCaseClass) upperCount += isUpper;
  EXPECT_EQ(upperCount, 26 + 30 + 4);  // A-Z, C0-DE without D7, and four more
}

// Unicode case gives the tables' answers on every character of the code page,
// even where Unicode alone would differ (micro sign, f with hook).
TEST(UnicodeCase, AgreesWithTheCodePageOnItsCharacters) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t c = text::Cp1252ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(sm.UpperChar(c),
              text::Cp1252ToUnicode(static_cast<unsigned char>(AnsiUpper(char(b)))));
    EXPECT_EQ(sm.LowerChar(c),
              text::Cp1252ToUnicode(static_cast<unsigned char>(AnsiLower(char(b)))));
    EXPECT_EQ(IsUpperCase(c), IsAnsiUpper(char(b)));
    // Tries all 65,536 ordered pairs and compares only whether two characters count as equal,
    // since the folded value itself may differ from the table's upper-case form.
    for (int other = 0; other < 256; ++other) {
      const char32_t d = text::Cp1252ToUnicode(static_cast<unsigned char>(other));
      if ((FoldCase(c) == FoldCase(d)) != UpperCaseEqual(char(b), char(other))) {
        ADD_FAILURE() << "folding " << b << " and " << other;
      }
    }
  }
}

TEST(UnicodeCase, ConvertsLettersOfEveryScript) {
  struct Case {
    char32_t lower, upper;
  } pairs[] = {
      {U'\u0436', U'\u0416'},          // Cyrillic zhe
      {U'\u0142', U'\u0141'},          // Polish l with stroke
      {U'\u03C3', U'\u03A3'},          // Greek sigma
      {U'\u0131', U'I'},               // Turkish dotless i upper-cases to I
      {U'\u0561', U'\u0531'},          // Armenian
      {U'\U00010428', U'\U00010400'},  // Deseret, beyond the Basic Multilingual Plane
  };
  for (auto [lower, upper] : pairs) {
    SCOPED_TRACE(int(lower));
    EXPECT_EQ(sm.UpperChar(lower), upper);
    EXPECT_TRUE(IsUpperCase(upper));
  }
  EXPECT_EQ(sm.LowerChar(U'\u0416'), U'\u0436');
  EXPECT_EQ(sm.LowerChar(U'\u0130'), U'i');       // Turkish dotted capital I
  EXPECT_EQ(sm.UpperChar(U'\u03C2'), U'\u03A3');  // final sigma
  // Both small sigmas have to fold alike, or a search for a Greek word in capitals would miss one
  // written with a final sigma, which the Searches table requires.
  EXPECT_EQ(FoldCase(U'\u03C2'), FoldCase(U'\u03A3'));
  // No case: Chinese, Arabic, emoji, combining accent.
  for (char32_t c : {U'\u4E2D', U'\u0644', U'\U0001F600', U'\u0301'}) {
    EXPECT_EQ(sm.UpperChar(c), c);
    EXPECT_FALSE(IsUpperCase(c));
  }
}

TEST(CaseTables, InPlaceVariantsChangeOneCharacter) {
  std::string s = "abc";
  sm.UpperChar(s, 2);
  EXPECT_EQ(s, "aBc");
  sm.LowerChar(s, 2);
  EXPECT_EQ(s, "abc");
  s = "\u0142\u00F3d\u017A";  // łódź: the byte length changes with the case of some letters
  sm.UpperChar(s, 1);
  EXPECT_EQ(s, "\u0141\u00F3d\u017A");
  s = "\u0131x";  // dotless i (2 bytes) upper-cases to I (1 byte)
  // The text shrinks from 3 bytes to 2 and x moves from position 3 to 2, so a position kept from
  // before the call may no longer fit.
  sm.UpperChar(s, 1);
  EXPECT_EQ(s, "Ix");
  EXPECT_THROW(sm.UpperChar(s, 0), std::out_of_range);
  EXPECT_THROW(sm.LowerChar(s, 4), std::out_of_range);
}

// A start outside the text is tolerated: PosFrom from -7 begins at 1, PosFrom from 5 in a 3-byte
// text finds nothing, and LastPos from -1 or 9 begins at the last place where sub fits. Going
// backwards from 2 for ab in abxabxx, position 2 fails and position 1 matches, so the result is 1.
TEST(StringManager, Searches) {
  struct Case {
    const char* op;
    std::string sub, s;
    TextPos start, expected;
  } cases[] = {
      {"PosFrom", "b", "abcb", 3, 4},
      {"PosFrom", "b", "abc", 5, 0},
      {"PosFrom", "b", "abcb", -7, 2},
      {"PosFrom", "bc", "abcb", 1, 2},
      {"PosFrom", "B", "abc", 1, 0},
      {"PosFrom", "cbx", "abcb", 1, 0},
      {"PosFrom", "x", "", 1, 0},
      {"PosFrom", "", "", 1, 0},
      {"PosTextFrom", "B", "abc", 1, 2},
      {"PosTextFrom", "\u00C9t\u00C9", "l'\u00E9t\u00E9", 1, 3},
      {"PosTextFrom", "", "abc", 1, 0},
      {"PosTextFrom", "c", "abc", 4, 0},
      {"PosTextFrom", "AB", "xab", 0, 2},
      {"PosTextFrom", "A", "aXa", 1, 1},  // a match at the start position itself
      {"PosTextFrom", "b", "abcb", 2, 2},
      {"LastPos", "ab", "abxab", -1, 4},
      {"LastPos", "ab", "abxabxx", 2, 1},
      {"LastPos", "ab", "abxabx", 4, 4},
      {"LastPos", "ab", "abxab", 9, 4},
      {"LastPos", "", "abc", -1, 0},
      {"LastPos", "abcd", "abc", -1, 0},
      {"LastPos", "AB", "abxab", -1, 0},
      {"LastPos", "abc", "abc", 1, 1},
      // Positions are bytes of UTF-8, and case-insensitive search folds case in every script.
      {"PosFrom", "\u0432\u0435\u0442", "\u043F\u0440\u0438\u0432\u0435\u0442", 1, 7},
      {"PosTextFrom", "\u041F\u0420\u0418", "\u043f\u0440\u0438", 1, 1},
      {"PosTextFrom", "\u03A3\u039F\u03A6\u039F\u03A3", "\u03C3\u03BF\u03C6\u03BF\u03C2", 1, 1},
      {"PosTextFrom", "STRASSE", "stra\u00DFe", 1, 0},  // simple folding: \u00DF is not "ss"
      {"PosTextFrom", "\U0001F600b", "a\U0001F600B", 1, 2},
      {"PosTextFrom", "\u0141\u00D3D\u0179", "w \u0142\u00F3d\u017A", 1, 3},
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

// The text has to be non-empty for the error: in the Searches table PosFrom gives 0 when both sub
// and text are empty.
TEST(StringManager, EmptySubIsARangeErrorForPosFromAndWhatUsesIt) {
  // Each lambda has a type of its own; the unary plus turns them into function pointers of one
  // type, which a braced list in a range-for needs.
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

// A match counts only when the character on each side is a delimiter or the text ends there. For
// cat from position 2 in "Cat,category cat", the candidate at 5 is followed by e and fails, while
// the one at 14 has a space before it and the end of the text after it.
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
      {"\u00E9t\u00E9", "\u00C9T\u00C9 x", 1, 1},
      {"cat", "cats cat", 1, 6},
      {"bc", "abc bc", 1, 5},  // the left boundary holds at every position, the second too
      // Letters of every script are word characters; a no-break space delimits.
      {"\u043A\u043E\u0442", "\u043A\u043E\u0442\u044B \u041A\u043E\u0442", 1, 10},
      {"kot", "\u0142kot kot", 1, 7},
      {"cat", "cat\u00A0x", 1, 1},
      {"\u4E2D", "\u4E2D\u6587", 1, 0},
      {"e\u0301t\u00E9", "\u00C9 e\u0301t\u00E9!", 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.word + "' in '" + c.s + "' from " + std::to_string(c.start));
    EXPECT_EQ(sm.PosWordText(c.word, c.s, WordDelims, c.start), c.expected);
  }
}

TEST(StringManager, Cuts) {
  EXPECT_EQ(sm.TextAfter("@", "@<a~b>", 1), "<a~b>");
  // Not found gives an empty string, the same as a match at the very end of the text, so a caller
  // that has to tell them apart needs PosFrom. TextBefore gives the whole text instead.
  EXPECT_EQ(sm.TextAfter("x", "abc", 1), "");
  EXPECT_EQ(sm.TextAfter("b", "abcb", 3), "");
  EXPECT_EQ(sm.TextAfter("b", "abcbd", 3), "d");
  EXPECT_EQ(sm.TextBefore("x", "abc", 1), "abc");
  EXPECT_EQ(sm.TextBefore("c", "abc", 1), "ab");
  EXPECT_EQ(sm.TextBefore(".tdb", "default.tdb", 1), "default");
  // Only the last separator and what follows it go: it starts at position 6, so positions 1 to 5
  // remain and the inner separator stays.
  EXPECT_EQ(sm.TextBeforeLast(" , ", "a , b , "), "a , b");
  EXPECT_EQ(sm.TextBeforeLast("~", "a~b~"), "a~b");
  EXPECT_EQ(sm.TextBeforeLast("x", "abc"), "abc");
  EXPECT_EQ(sm.TextBeforeLast("~", ""), "");

  EXPECT_EQ(sm.LeftChars("abc", 2), "ab");
  EXPECT_EQ(sm.LeftChars("abc", 9), "abc");
  EXPECT_EQ(sm.LeftChars("abc", 0), "");
  EXPECT_EQ(sm.LeftChars("abc", -1), "");
  EXPECT_EQ(sm.LeftChars("\u0416\U0001F600x", 2), "\u0416\U0001F600");

  EXPECT_EQ(sm.CopyRange("abcde", 2, 4), "bcd");
  EXPECT_EQ(sm.CopyRange("abcde", 4, 2), "");
  EXPECT_EQ(sm.CopyRange("abcde", 6, 9), "");
  EXPECT_EQ(sm.CopyRange("abcde", 4, 99), "de");
  EXPECT_EQ(sm.CopyRange("abcde", 3, 3), "c");
  // The range is clipped, not shifted: positions -1 and 0 drop out and 1 and 2 remain.
  EXPECT_EQ(sm.CopyRange("abcde", -1, 2), "ab");
}

// Only non-empty runs become pieces, so delimiters at either end or side by side add nothing, and
// a text of delimiters alone gives an empty list.
TEST(StringManager, SplitByChars) {
  const TCharSet markers = TCharSet::Of("<~>");
  struct Case {
    std::string s;
    std::vector<std::string> pieces;
  } cases[] = {
      {"<~b>", {"b"}},
      {"<a~~b>", {"a", "b"}},
      {"< a ~ b >", {" a ", " b "}},
      {"<~>", {}},
      {"", {}},
      {"plain", {"plain"}},
      {"a<b", {"a", "b"}},
      {"<\u0416~\U0001F600\u0301>", {"\u0416", "\U0001F600\u0301"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(sm.SplitByChars(c.s, markers), c.pieces);
  }
  std::vector<std::string> list = {"kept"};
  // Comparing addresses proves that the caller's own list comes back rather than a copy; the old
  // entry still in front shows that pieces are appended.
  EXPECT_EQ(&sm.SplitByChars("x~y", list, markers), &list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(StringManager, ReplaceEx) {
  const TCharSet none;
  struct Case {
    std::string find, replace, s;
    // Passed by reference and checked afterwards against startAfter. It becomes 0 when find is
    // empty or does not fit between start and the end of s; a find that fits but does not occur
    // leaves a start of 1 as it is.
    TextPos start;
    // roEatDelimiter works only together with roWholeWord: alone, removing dog from "cat dog"
    // leaves the space. With both, removing the first ab of "ab ab" takes the space too, and the
    // second ab then stands at position 1 with nothing before it, so it also counts as a word.
    TReplaceOptions options;
    TCharSet delims;
    // Case is carried over by position: for bIg and LaRGE the first three letters become l, A and
    // r, while G and E, which have no partner in the match, keep the case they have in replace.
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
      {"\u00E9t\u00E9", "ete", "\u00C9T\u00C9", 1, roIgnoreCase | roPreserveCase, none, "ETE", 1,
       1},
      {"cat", "", "Cat", 1, roIgnoreCase | roPreserveCase, none, "", 1, 1},
      {"big", "LaRGE", "bIg", 1, roIgnoreCase | roPreserveCase, none, "lArGE", 1, 1},
      // Characters of every script, by character not by byte.
      {"\u043A\u043E\u0442", "\u043F\u0451\u0441", "\u041A\u043E\u0442 \u043A\u043E\u0442\u044B", 1,
       roIgnoreCase | roPreserveCase | roWholeWord, WordDelims,
       "\u041F\u0451\u0441 \u043A\u043E\u0442\u044B", 1, 1},
      {"x", "", "\u00E9 x \u00E9", 1, roWholeWord | roEatDelimiter, WordDelims, "\u00E9 \u00E9", 1,
       1},
      {"x", "", "\u00E9\u00A0x", 1, roWholeWord | roEatDelimiter, WordDelims, "\u00E9", 1, 1},
      {"i", "\U0001F600", "I\u0131i", 1, roIgnoreCase, none, "\U0001F600\u0131\U0001F600", 2, 1},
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

// ReplaceEx corrects only a start of 0 to 1 and raises on a lower one, though PosFrom takes -7 as
// 1.
TEST(StringManager, ReplaceExWithNegativeStartIsARangeError) {
  std::string s = "abc";
  TextPos start = -1;
  EXPECT_THROW(sm.ReplaceEx("b", "x", s, start, {}, WordDelims), std::out_of_range);
}

TEST(StringManager, ReplaceAll) {
  EXPECT_EQ(sm.ReplaceAll("", "x", "abc", false, false, false, WordDelims), "abc");
  EXPECT_EQ(sm.ReplaceAll("~", "|", "<a~b~c>", false, false, false, WordDelims), "<a|b|c>");
  EXPECT_EQ(sm.ReplaceAll("Big", "large", "big Big", false, false, false, WordDelims), "big large");
  // The big inside bigger is followed by g, so the whole-word rule skips it, while Big passes its
  // capital on to large.
  EXPECT_EQ(sm.ReplaceAll("big", "large", "Big bigger", true, true, true, WordDelims),
            "Large bigger");
  // Never first-only, never eating delimiters.
  EXPECT_EQ(sm.ReplaceAll("a", "", "a a a", false, true, false, WordDelims), "  ");
  // Pins the stored byte: each option has its own bit, so a union is the plain sum, here 30.
  EXPECT_EQ(TReplaceOptions(roIgnoreCase).Bits(), 1);
  EXPECT_EQ((roWholeWord | roFirstOnly | roPreserveCase | roEatDelimiter).Bits(), 2 + 4 + 8 + 16);
}

}  // namespace
}  // namespace spin
