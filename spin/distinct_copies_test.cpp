/*
 * Runs MakeDistinctCopies with the real rewriter behind its draw callback and checks the kept
 * copies, their numbers and the stored differences. Make ties the pieces together for the tests,
 * and the summary is tested on a triangle written by hand.
 */
#include "spin/distinct_copies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spin/copy_difference.h"
#include "spin/copy_seed.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "spin/rewrite.h"

namespace spin {
namespace {

// Seeding right before the rewrite makes the text depend only on the article and the seed, which
// the tests for repeatable copies rely on.
std::string Draw(const std::string& article, std::uint64_t seed) {
  SeedRandom(seed);
  std::vector<ChoiceSpan> spans;
  return RewriteArticle(article, MarkerStyle(0), spans);
}

struct Made {
  DistinctCopies result;
  std::vector<int> keptNumbers;
};

// The keep callback records numbers in the order of the calls, so a test can compare them with the
// positions in result.copies.
Made Make(const std::string& article, int count, double minDifference, std::uint64_t seed) {
  Made made;
  made.result = MakeDistinctCopies(
      count, minDifference, seed, [&](std::uint64_t s) { return Draw(article, s); },
      [&](int number, const std::string& copy) {
        made.keptNumbers.push_back(number);
        EXPECT_FALSE(copy.empty());
      });
  return made;
}

// Eleven groups of three options allow 3^11 = 177,147 combinations, which leaves room for many
// copies that are far apart.
const std::string kArticle =
    "<The weather~Today's sky~The forecast> <was~looked~seemed> <bright~sunny~clear> and "
    "<warm~mild~pleasant>. <We~My friends and I~The whole family> <walked~strolled~wandered> "
    "<to~towards~down to> the <river~lake~harbour> and <ate~shared~enjoyed> <lunch~a picnic~"
    "sandwiches> <in the shade~under a tree~on the grass>.";

TEST(DistinctCopies, EveryPairMeetsTheMinimum) {
  struct Case {
    int count;
    double minDifference;
  } cases[] = {{12, 0.3}, {6, 0.6}, {30, 0.0}};
  for (const Case& c : cases) {
    const Made made = Make(kArticle, c.count, c.minDifference, 42);
    const auto& copies = made.result.copies;
    // An assertion that ends the test, since the loops below index by these sizes.
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(c.count)) << c.minDifference;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      ASSERT_EQ(made.result.differences[i].size(), i);
      EXPECT_EQ(made.keptNumbers[i], static_cast<int>(i) + 1);
      for (std::size_t j = 0; j < i; ++j) {
        // Computed again from the finished texts, so the stored row is checked against an
        // independent comparison.
        const double d = CopyDifference(copies[i], copies[j]);
        EXPECT_GE(d, c.minDifference) << copies[i] << "\n" << copies[j];
        EXPECT_DOUBLE_EQ(made.result.differences[i][j], d);
      }
    }
  }
}

// No difference is below a minimum of 0, so the first candidate of each copy is kept, the one
// seeded with CopySeed(7, k). At 0.4 candidates may be drawn again, and two equal runs must still
// agree.
TEST(DistinctCopies, CopiesThatPassAtOnceAreThePlainCopies) {
  const Made made = Make(kArticle, 5, 0.0, 7);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(made.result.copies[k - 1], Draw(kArticle, CopySeed(7, k)));
  }
  EXPECT_EQ(Make(kArticle, 8, 0.4, 9).result.copies, Make(kArticle, 8, 0.4, 9).result.copies);
}

TEST(DistinctCopies, GivesUpWhenNoCandidateIsFarEnough) {
  // Only two copies exist, and they share nothing.
  const Made made = Make("<alpha beta gamma delta~one two three four>", 3, 0.5, 1);
  // A third copy would repeat one of the two kept, at difference 0 < 0.5, so all its draws are
  // rejected and the run ends.
  ASSERT_EQ(made.result.copies.size(), 2u);
  EXPECT_EQ(made.keptNumbers, (std::vector<int>{1, 2}));
  EXPECT_NE(made.result.copies[0], made.result.copies[1]);
  EXPECT_EQ(made.result.differences[1], std::vector<double>{1.0});

  // A plain article has one copy; the second can never differ from it.
  EXPECT_EQ(Make("no groups here at all", 4, 0.01, 1).result.copies.size(), 1u);
}

TEST(DistinctCopies, SummaryFindsTheMostSimilarPairAndTheMean) {
  // Row i holds i values, so the rows give 0 + 1 + 2 + 3 = 6 pairs. The smallest, 0.2, stands at
  // row 2, column 1, which counted from 1 is the pair (2, 3).
  const DifferenceSummary summary = SummariseDifferences({{}, {0.5}, {0.9, 0.2}, {0.6, 0.7, 0.3}});
  EXPECT_EQ(summary.pairs, 6u);
  EXPECT_DOUBLE_EQ(summary.smallest, 0.2);
  EXPECT_EQ(summary.first, 2);
  EXPECT_EQ(summary.second, 3);
  EXPECT_DOUBLE_EQ(summary.mean, (0.5 + 0.9 + 0.2 + 0.6 + 0.7 + 0.3) / 6);
  EXPECT_EQ(SummariseDifferences({{}}).pairs, 0u);
}

}  // namespace
}  // namespace spin
