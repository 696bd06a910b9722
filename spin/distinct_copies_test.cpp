#include "spin/distinct_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
  std::vector<std::string> copies;
};

Made Make(const std::string& article, int count, double minDifference, std::uint64_t seed) {
  Made made;
  made.result = MakeDistinctCopies(
      count, minDifference, seed, [&](std::uint64_t s) { return Draw(article, s); },
      [&](int number, const std::string& copy) {
        made.keptNumbers.push_back(number);
        made.copies.push_back(copy);
      });
  return made;
}

// The plain procedure: every candidate merged with every kept copy's sorted set.
std::vector<std::string> MakeByMerging(const std::string& article, int count, double minDifference,
                                       std::uint64_t seed) {
  std::vector<std::string> copies;
  std::vector<CopyWords> kept;
  for (int k = 1; k <= count; ++k) {
    const std::uint64_t copySeed = CopySeed(seed, static_cast<std::uint64_t>(k));
    bool placed = false;
    for (int j = 1; j <= kDrawsPerCopy && !placed; ++j) {
      std::string candidate = Draw(article, j == 1 ? copySeed : CopySeed(copySeed, j));
      CopyWords words(candidate);
      placed = std::all_of(kept.begin(), kept.end(), [&](const CopyWords& earlier) {
        return words.DifferenceFrom(earlier) >= minDifference;
      });
      if (!placed) continue;
      kept.push_back(std::move(words));
      copies.push_back(std::move(candidate));
    }
    if (!placed) break;
  }
  return copies;
}

// Every pair of `made` meets the minimum, and the summary is that of all pairs.
void ExpectSoundRun(const Made& made, double minDifference) {
  const auto& copies = made.copies;
  ASSERT_EQ(made.result.made, static_cast<int>(copies.size()));
  DifferenceSummary expected;
  double total = 0.0;
  std::vector<CopyWords> words;
  for (const std::string& copy : copies) words.emplace_back(copy);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_EQ(made.keptNumbers[i], static_cast<int>(i) + 1);
    for (std::size_t j = 0; j < i; ++j) {
      const double d = words[i].DifferenceFrom(words[j]);
      ASSERT_GE(d, minDifference) << copies[i] << "\n" << copies[j];
      if (expected.pairs == 0 || d < expected.smallest) {
        expected.smallest = d;
        expected.first = static_cast<int>(j) + 1;
        expected.second = static_cast<int>(i) + 1;
      }
      total += d;
      ++expected.pairs;
    }
  }
  const DifferenceSummary& summary = made.result.summary;
  EXPECT_EQ(summary.pairs, expected.pairs);
  if (expected.pairs == 0) return;
  EXPECT_DOUBLE_EQ(summary.smallest, expected.smallest);
  EXPECT_EQ(summary.first, expected.first);
  EXPECT_EQ(summary.second, expected.second);
  EXPECT_NEAR(summary.mean, total / static_cast<double>(expected.pairs), 1e-12);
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
    ASSERT_EQ(made.copies.size(), static_cast<std::size_t>(c.count)) << c.minDifference;
    ExpectSoundRun(made, c.minDifference);
  }
}

// Near-duplicates: a long fixed text with a few two-way choices, so that
// differences fall on a few values and the minimum sits exactly on one of
// them; copies with many unseen 3-grams each (every word a choice of eight),
// so that the kept sets outgrow bitmaps; copies without words or with fewer
// than three. Each run keeps exactly the copies of the plain merging procedure.
TEST(DistinctCopies, KeepsTheCopiesOfThePlainProcedureOnNearDuplicates) {
  std::string fixed;
  for (int i = 0; i < 40; ++i) fixed += "word" + std::to_string(i) + " ";
  const std::string nearDuplicates =
      fixed + "<red~blue> " + fixed + "<one~two> " + fixed + "<cat~dog> end <up~down>";
  std::string scattered;
  for (int i = 0; i < 24; ++i) {
    scattered += "<";
    for (int o = 0; o < 8; ++o) scattered += (o ? "~w" : "w") + std::to_string(i * 8 + o);
    scattered += "> ";
  }
  struct Case {
    const std::string& article;
    int count;
    double minDifference;
  };
  const std::string tiny = "<~one~one two~one two three~Two, one.>";
  const Case cases[] = {
      {nearDuplicates, 16, 0.0},
      {nearDuplicates, 16, 0.0241},
      {nearDuplicates, 16, 0.05},
      {nearDuplicates, 16, 0.075},
      {scattered, 150, 0.9},
      {scattered, 150, 1.0},
      {tiny, 6, 0.0},
      {tiny, 6, 0.5},
      {tiny, 6, 1.0},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed : {1, 2, 3}) {
      const Made made = Make(c.article, c.count, c.minDifference, seed);
      EXPECT_EQ(made.copies, MakeByMerging(c.article, c.count, c.minDifference, seed))
          << c.article.substr(0, 30) << " at " << c.minDifference << ", seed " << seed;
      ExpectSoundRun(made, c.minDifference);
    }
  }
}

// The summary's smallest difference can equal the minimum exactly: a pair at
// exactly D is kept, one below it is not.
// Hundreds of copies: past a few hundred kept copies the first candidates of
// the next copies are drawn and counted together, and the fixed text is
// counted apart until a copy lacks some of it (here "rare", one choice in
// about 300, first met after that point); redrawn candidates, and a run that
// ends for want of a copy, keep the copies of the plain procedure all the
// same.
TEST(DistinctCopies, KeepsTheCopiesOfThePlainProcedureInLongRuns) {
  std::string article;
  for (int i = 0; i < 20; ++i) article += "fixed" + std::to_string(i) + " ";
  article += "<k~k~k~k~k~k~<k~k~k~k~k~k~<k~k~k~k~k~k~rare>>> after ";
  for (int i = 0; i < 30; ++i) {
    const std::string n = std::to_string(i);
    article += "w" + n + " <a" + n + "~b" + n + "~c" + n + "> ";
  }
  struct Case {
    std::uint64_t seed;
    int made;
    std::size_t firstRare;
  } cases[] = {{1, 600, 374}, {10, 507, 265}};
  for (const Case& c : cases) {
    const Made made = Make(article, 600, 0.58, c.seed);
    EXPECT_EQ(made.result.made, c.made);
    std::size_t firstRare = 0;
    while (firstRare < made.copies.size() &&
           made.copies[firstRare].find("rare") == std::string::npos)
      ++firstRare;
    EXPECT_EQ(firstRare + 1, c.firstRare);
    EXPECT_EQ(made.copies, MakeByMerging(article, 600, 0.58, c.seed)) << c.seed;
    ExpectSoundRun(made, 0.58);
  }
}

TEST(DistinctCopies, APairAtExactlyTheMinimumIsKept) {
  // Copies "a b c d" and "a b c e" share 1 of 3 3-grams: difference 2/3.
  const Made made = Make("a b <c d~c e>", 2, SetDifference(2, 2, 1), 5);
  ASSERT_EQ(made.result.made, 2);
  EXPECT_DOUBLE_EQ(made.result.summary.smallest, 1.0 - 1.0 / 3.0);
  EXPECT_EQ(Make("a b <c d~c e>", 2, std::nextafter(1.0 - 1.0 / 3.0, 1.0), 5).result.made, 1);
}

TEST(DistinctCopies, CopiesThatPassAtOnceAreThePlainCopies) {
  const Made made = Make(kArticle, 5, 0.0, 7);
  ASSERT_EQ(made.copies.size(), 5u);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(made.copies[k - 1], Draw(kArticle, CopySeed(7, k)));
  EXPECT_EQ(Make(kArticle, 8, 0.4, 9).copies, Make(kArticle, 8, 0.4, 9).copies);
}

TEST(DistinctCopies, GivesUpWhenNoCandidateIsFarEnough) {
  // Only two copies exist, and they share nothing.
  const Made made = Make("<alpha beta gamma delta~one two three four>", 3, 0.5, 1);
  ASSERT_EQ(made.result.made, 2);
  EXPECT_EQ(made.keptNumbers, (std::vector<int>{1, 2}));
  EXPECT_NE(made.copies[0], made.copies[1]);
  EXPECT_EQ(made.result.summary.pairs, 1u);
  EXPECT_EQ(made.result.summary.smallest, 1.0);

  // A plain article has one copy; the second can never differ from it.
  EXPECT_EQ(Make("no groups here at all", 4, 0.01, 1).result.made, 1);
  EXPECT_EQ(Make("no groups here at all", 4, 0.01, 1).result.summary.pairs, 0u);
}

}  // namespace
}  // namespace spin
