/*
 * Tests the markup check in two ways. A table compares the finished messages for chosen texts, and
 * a random test compares the number of reported markers with the number that survive in a
 * rewritten copy. The second ties the check to the rewriter, so a change to the pairing in just
 * one of them shows up here.
 */
#include "spin/markup_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "spin/random.h"
#include "spin/rewrite.h"

namespace spin {
namespace {

// Comparing whole messages tests the order, kind, marker, line and column of the problems at once.
std::vector<std::string> Messages(const std::string& text, int style) {
  std::vector<std::string> messages;
  for (const MarkupProblem& problem : CheckMarkup(text, MarkerStyle(style))) {
    messages.push_back(problem.Message());
  }
  return messages;
}

// In "<a~b>> <<c>" the Close in column 6 has no Open left, and the last Close takes the nearest
// Open, in column 9, so the one in column 8 stays unclosed.
TEST(MarkupCheck, ReportsUnpairedMarkersWithTheirPlaces) {
  struct Case {
    int style;
    std::string text;
    std::vector<std::string> messages;
  } cases[] = {
      {0, "", {}},
      {0, "I like <cats~dogs>. <a~<b~c>>", {}},
      {0, "I like <big~large", {"1:8: unclosed '<'"}},
      {0, "a>b<c", {"1:2: stray '>'", "1:4: unclosed '<'"}},
      {0, "<a~b>> <<c>", {"1:6: stray '>'", "1:8: unclosed '<'"}},
      // An unpaired Open followed later by a Close pairs up: no problem.
      {0, "x< <a~b> y>", {}},
      {0, "<< <a>", {"1:1: unclosed '<'", "1:2: unclosed '<'"}},
      {0, "<a~b>>>", {"1:6: stray '>'", "1:7: stray '>'"}},
      // Only the style's markers count, and the messages show them.
      {1, "<a-b> {c|d", {}},
      {1, "well-known <a-b\n>>", {"2:2: stray '>'"}},
      {2, "{a|b} {c|d <e~f", {"1:7: unclosed '{'"}},
      {2, "x}\r\n{y", {"1:2: stray '}'", "2:1: unclosed '{'"}},
      {3, "[a|b]]", {"1:6: stray ']'"}},
      {4, "first line\nsecond [a-b\nthird ] ]", {"3:9: stray ']'"}},
      // Lines end at CR LF, LF or CR; columns count characters.
      {0, "one\r\ntwo <a\r\n\r\n>> x", {"4:2: stray '>'"}},
      {0, "a\rb\nc\r\nd>", {"4:2: stray '>'"}},
      {0, "caf\xC3\xA9 na\xC3\xAFve\r\n\xE2\x82\xAC >", {"2:3: stray '>'"}},
      {0, "\xE6\x97\xA5\xE6\x9C\xAC <\xE8\xAA\x9E", {"1:4: unclosed '<'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Messages(c.text, c.style), c.messages) << c.text;

  const std::vector<MarkupProblem> problems = CheckMarkup("ab\n>", MarkerStyle(0));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, MarkupProblem::Kind::kStray);
  EXPECT_EQ(problems[0].offset, 3u);
  EXPECT_EQ(problems[0].Description(), "stray '>'");
}

// The markers the check reports are exactly those that stay in every copy.
TEST(MarkupCheck, ReportsTheMarkersTheRewriterLeavesInTheCopy) {
  // The fixed seed repeats the same texts on each run with a given standard library.
  std::mt19937 gen(7);
  std::vector<ChoiceSpan> spans;
  for (int style = 0; style < kMarkerStyleCount; ++style) {
    const TMarkerSet m = MarkerStyle(style);
    for (int i = 0; i < 2000; ++i) {
      std::string text;
      std::uniform_int_distribution<int> length(0, 30), pick(0, 9);
      for (int n = length(gen); n > 0; --n) {
        const int k = pick(gen);
        // Of ten equally likely picks three give an Open and three a Close, so both nested and
        // unbalanced texts come up often.
        text += k < 3 ? m.Open : k < 6 ? m.Close : k < 7 ? m.Separator : k < 8 ? '\n' : 'w';
      }
      std::size_t unclosed = 0, stray = 0;
      for (const MarkupProblem& problem : CheckMarkup(text, m)) {
        EXPECT_EQ(text[problem.offset], problem.marker);
        ++(problem.kind == MarkupProblem::Kind::kUnclosed ? unclosed : stray);
      }
      SeedRandom(static_cast<std::uint64_t>(i));
      const std::string copy = RewriteArticle(text, m, spans);
      // Options hold no marker character, so an Open in the copy can only be an unpaired one,
      // whatever the draws were.
      EXPECT_EQ(std::count(copy.begin(), copy.end(), m.Open), static_cast<long>(unclosed)) << text;
      EXPECT_EQ(std::count(copy.begin(), copy.end(), m.Close), static_cast<long>(stray)) << text;
    }
  }
}

}  // namespace
}  // namespace spin
