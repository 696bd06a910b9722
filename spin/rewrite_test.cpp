/*
 * Checks rewriting from the outside: which copies an article can give, which records go with them,
 * how the seed fixes the outcome and how evenly options are drawn. Cases with several outcomes are
 * run over many seeds or draws and compared with a table. Markers, span list and random generator
 * are shared state, so the fixture resets the first two and tests that depend on the draws seed
 * the generator themselves.
 */
#include "spin/rewrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "spin/marker_set.h"
#include "spin/random.h"

namespace spin {
namespace {

using Spans = std::vector<ChoiceSpan>;

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stand in ChoiceSpan's own
// namespace, outside the unnamed one. Failed comparisons then show "8 4" instead of raw bytes.
void PrintTo(const ChoiceSpan& span, std::ostream* os) { *os << span.ToString(); }

namespace {

class RewriteTest : public ::testing::Test {
 protected:
  // Both are process-wide; without the reset, the markers and records left by one test would leak
  // into the next.
  void SetUp() override {
    CurrentMarkers() = MarkerStyle(0);
    ChoiceSpans().clear();
  }
};

// Each case lists every copy the article can give, with the records it gives.
TEST_F(RewriteTest, GivesOneOfTheExpectedCopiesWithItsRecords) {
  struct Case {
    std::string article;
    std::map<std::string, Spans> copies;
  } cases[] = {
      {"I like <cats~dogs>.", {{"I like cats.", {{8, 4}}}, {"I like dogs.", {{8, 4}}}}},
      {"<a~<b~c>>", {{"a", {{1, 1}}}, {"b", {{1, 1}}}, {"c", {{1, 1}}}}},
      {"<Hello~Hi> <world~all>",
       {{"Hello world", {{1, 5}, {7, 5}}},
        {"Hello all", {{1, 5}, {7, 3}}},
        {"Hi world", {{1, 2}, {4, 5}}},
        {"Hi all", {{1, 2}, {4, 3}}}}},
      {"<~b>", {{"b", {{1, 1}}}}},
      {"<>", {{"", {{1, 0}}}}},
      {"x<~>y", {{"xy", {{2, 0}}}}},
      {"<single>", {{"single", {{1, 6}}}}},
      {"a <b", {{"a <b", {}}}},
      {"a> b", {{"a> b", {}}}},
      {"", {{"", {}}}},
      // Resolved in the nested phase, then the two stray markers form a group.
      {"x< <a~b> y>", {{"x a y", {{2, 4}}}, {"x b y", {{2, 4}}}}},
      // Groups after an unmatched Open are resolved unrecorded, one scan after the other.
      {"< <a> <b>", {{"< a b", {}}}},
      {"A\r\n<a~bb>", {{"A\r\na", {{4, 1}}}, {"A\r\nbb", {{4, 2}}}}},
      {"<x<a~b>y<c~d>z>",
       {{"xaycz", {{1, 5}}}, {"xaydz", {{1, 5}}}, {"xbycz", {{1, 5}}}, {"xbydz", {{1, 5}}}}},
  };
  for (const Case& c : cases) {
    std::map<std::string, int> seen;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
      SeedRandom(seed);
      Spans spans;
      const std::string copy = RewriteArticle(c.article, MarkerStyle(0), spans);
      auto expected = c.copies.find(copy);
      // Must be an ASSERT: the next line dereferences the iterator.
      ASSERT_NE(expected, c.copies.end()) << c.article << " gave " << copy;
      EXPECT_EQ(spans, expected->second) << c.article << " gave " << copy;
      ++seen[copy];
    }
    // Each copy seen was in the table, so equal sizes mean that every listed copy turned up.
    EXPECT_EQ(seen.size(), c.copies.size()) << c.article;
  }
}

TEST_F(RewriteTest, UsesTheCurrentMarkersAndAppendsToChoiceSpans) {
  ChoiceSpans().push_back({1, 1});
  CurrentMarkers() = MarkerStyle(2);
  // This style marks groups with braces, so "<y>" is plain text and adds no record.
  EXPECT_EQ(RewriteArticle("{x} <y>"), "x <y>");
  EXPECT_EQ(ChoiceSpans(), (Spans{{1, 1}, {1, 1}}));
  EXPECT_EQ(ChoiceSpans().back().ToString(), "1 1");
  EXPECT_EQ((ChoiceSpan{12, 5}).ToString(), "12 5");
}

TEST_F(RewriteTest, TheSameSeedGivesTheSameCopyAndLaterCopiesDiffer) {
  const std::string article = "<a~b~c~d> <e~f~g~h> <i~j~k~l> <m~n~o~p>";
  SeedRandom(7);
  const std::string first = RewriteArticle(article);
  const std::string second = RewriteArticle(article);
  // Seeding again replays both copies in order, as the second continues from the generator state
  // the first left.
  SeedRandom(7);
  EXPECT_EQ(RewriteArticle(article), first);
  EXPECT_EQ(RewriteArticle(article), second);
  EXPECT_NE(first, second);  // 1 in 65536 for a given seed; this seed gives two copies
}

TEST_F(RewriteTest, ChooseOptionDrawsNothingForAGroupWithoutOptions) {
  SeedRandom(3);
  // The first draw after seeding; getting it again below proves the two empty groups used up none.
  const std::uint32_t fresh = RandomIndex(1000000);
  SeedRandom(3);
  EXPECT_EQ(ChooseOption("<~>"), "");
  EXPECT_EQ(ChooseOption("<>"), "");
  EXPECT_EQ(RandomIndex(1000000), fresh);
  // Blanks are part of an option and are not trimmed.
  EXPECT_EQ(ChooseOption("< a >"), " a ");
}

// At a fixed seed, over many draws, each outcome's share lies within six
// standard deviations of its probability.
TEST_F(RewriteTest, DrawsAreUniform) {
  struct Case {
    std::string article;
    std::map<std::string, double> probability;
  } cases[] = {
      {"<a~<b~c>>", {{"a", 0.5}, {"b", 0.25}, {"c", 0.25}}},
      {"<a~b~c>", {{"a", 1.0 / 3}, {"b", 1.0 / 3}, {"c", 1.0 / 3}}},
      {"<a~b~c~d~e~f~g>", {{"a", 1.0 / 7}, {"d", 1.0 / 7}, {"g", 1.0 / 7}}},
  };
  constexpr int kDraws = 100000;
  for (const Case& c : cases) {
    SeedRandom(20261215);
    std::map<std::string, int> counts;
    Spans spans;
    for (int i = 0; i < kDraws; ++i) ++counts[RewriteArticle(c.article, MarkerStyle(0), spans)];
    // Only the listed copies are checked, so a case may name a sample of its outcomes.
    for (const auto& [copy, p] : c.probability) {
      // Binomial deviation: for p = 0.5 it is about 158, so the count may stray about 949 from
      // 50000.
      const double sd = std::sqrt(kDraws * p * (1 - p));
      EXPECT_NEAR(counts[copy], kDraws * p, 6 * sd) << c.article << " -> " << copy;
    }
  }
}

}  // namespace
}  // namespace spin
