/*
 * Tests the marker styles, the delimiter sets, the group scan and the splitting into options,
 * mostly with tables of inputs and expected results. The scan and the split are given their marker
 * set explicitly, except in the test of the unset current set. That test needs the process-wide
 * set untouched, so a test that applies a style in the same process must restore it.
 */
#include "spin/markup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "spin/char_set.h"
#include "spin/marker_set.h"

namespace spin {
namespace {

using Groups = std::vector<std::string>;

TEST(MarkerStyles, AreTheFiveStoredTriples) {
  struct Case {
    int index;
    TMarkerSet markers;
    std::string caption;
  } cases[] = {{0, {'<', '~', '>'}, "< ~ >"},
               {1, {'<', '-', '>'}, "< - >"},
               {2, {'{', '|', '}'}, "{ | }"},
               {3, {'[', '|', ']'}, "[ | ]"},
               {4, {'[', '-', ']'}, "[ - ]"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarkerStyle(c.index), c.markers) << c.index;
    EXPECT_EQ(MarkerStyleCaption(c.index), c.caption);
  }
  // 5 and -1 are the nearest indexes on either side of the valid range.
  EXPECT_THROW(MarkerStyle(5), std::out_of_range);
  EXPECT_THROW(MarkerStyle(-1), std::out_of_range);
  EXPECT_EQ(MarkerChars(MarkerStyle(2)), TCharSet::Of("{|}"));
}

TEST(MarkerStyles, TheCurrentSetStartsUnset) {
  EXPECT_EQ(CurrentMarkers(), TMarkerSet{});
  // With the unset set a zero byte is Open and Close at once, so both positions are equal, 2 and
  // then 4, and the strict comparison in the scan never holds.
  EXPECT_EQ(CollectGroups(std::string("a\0b\0", 4)), Groups{});
}

TEST(DelimiterSets, HaveTheirMembers) {
  // Characters as UTF-32: the sets hold characters of every script.
  struct Case {
    const char* name;
    const TCharSet& set;
    // Strings with a zero character state their length, or they would end there.
    std::u32string in, out;
  } cases[] = {
      {"WordDelims", WordDelims, U" \t\r\n\x01!/:@[_{~\u00A0\u2003\u3000",
       std::u32string(U"\0`09azAZ\x7F\u00E9\u00FF\u0416\u03C2\u4E2D\u0301\u0644\u201C\U0001F600",
                      18)},
      {"CaretWordDelims", CaretWordDelims, std::u32string(U"\0 ,-.\u00A0", 6), U"`a9\u00E9\u0416"},
      {"SentenceDelims", SentenceDelims, U"!\".:;?", U", \r\n-'\u0416"},
      {"ClauseDelims", ClauseDelims, U"!\".:;?,", U" -\n"},
      {"ListDelims", ListDelims, U"\n\r,", U" ;.\u0416"},
      {"SearchDelims", SearchDelims, std::u32string(U"\0 `_-\x7F\u00A0\u201C\u2013\U0001F600", 10),
       U"09azAZ\u00E9\u00FF\u0416\u03C2\u4E2D\u0301\u0644\u0661"},
  };
  for (const Case& c : cases) {
    // The cast prints the character's code, since C++20 does not stream a char32_t to a narrow
    // stream.
    for (char32_t ch : c.in) EXPECT_TRUE(c.set.Contains(ch)) << c.name << " " << int(ch);
    for (char32_t ch : c.out) EXPECT_FALSE(c.set.Contains(ch)) << c.name << " " << int(ch);
  }
  // The table only samples the set, while this count covers all of ASCII. The sum is 63: 128 less
  // the 62 letters and digits and less the zero character, the backquote and 7F.
  int wordDelimCount = 0;
  for (char32_t b = 0; b < 128; ++b) wordDelimCount += WordDelims.Contains(b);
  EXPECT_EQ(wordDelimCount, 47 + 7 + 5 + 4);
}

// In "<x<a~b>y<c~d>z>" the first group is marked because two Opens precede its Close. The count
// then restarts, so "<c~d>" is unmarked although it lies in the same outer group.
TEST(CollectGroups, ListsInnermostGroupsWithTheNestedMark) {
  struct Case {
    std::string text;
    Groups groups;
  } cases[] = {
      {"<a~b>", {"<a~b>"}},
      {"<a~<b~c>>", {"@<b~c>"}},
      {"<x<a~b>y<c~d>z>", {"@<a~b>", "<c~d>"}},
      {"x< <a~b> y>", {"@<a~b>"}},
      {"x< a y>", {"< a y>"}},  // two stray markers pair up
      {"a>b<c", {}},
      {"", {}},
      {"<a> > <b>", {"<a>", "<b>"}},
      {"< <a> <b>", {"@<a>", "<b>"}},
      {"<a\r\nb>", {"<a\r\nb>"}},
      {"<<>~<~>>", {"@<>", "<~>"}},
      {"@<a>", {"<a>"}},
  };
  const TMarkerSet style0 = MarkerStyle(0);
  for (const Case& c : cases) EXPECT_EQ(CollectGroups(c.text, style0), c.groups) << c.text;
  EXPECT_EQ(CollectGroups("[x[a|b]y] <a~b>", MarkerStyle(3)), (Groups{"@[a|b]"}));
}

// Empty pieces are dropped, so "<>" and "<~>" have no options at all, and a caller cannot count on
// at least one.
TEST(GroupOptions, ArePiecesBetweenMarkers) {
  struct Case {
    std::string group;
    Groups options;
  } cases[] = {
      {"<a~b>", {"a", "b"}}, {"<~b>", {"b"}}, {"< a ~ b >", {" a ", " b "}}, {"<a>", {"a"}},
      {"<~>", {}},           {"<>", {}},      {"<a~~b~>", {"a", "b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GroupOptions(c.group, MarkerStyle(0)), c.options) << c.group;
  // In style 1 the hyphen separates, so a hyphenated word splits.
  EXPECT_EQ(GroupOptions("<co-op~x>", MarkerStyle(1)), (Groups{"co", "op~x"}));
}

}  // namespace
}  // namespace spin
