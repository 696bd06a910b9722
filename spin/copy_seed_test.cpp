#include "spin/copy_seed.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "spin/random.h"
#include "spin/rewrite.h"

namespace spin {
namespace {

TEST(CopySeed, EveryRunSeedAndCopyNumberGetsItsOwnSeed) {
  std::set<std::uint64_t> seen;
  for (std::uint64_t run = 0; run < 200; ++run) {
    for (std::uint64_t copy = 1; copy <= 200; ++copy) seen.insert(CopySeed(run, copy));
  }
  EXPECT_EQ(seen.size(), 200u * 200u);
  EXPECT_NE(CopySeed(1, 2), CopySeed(2, 1));
}

// Users keep seeds to get their copies again, in later versions too: the
// derivation and the generator behind it must not change.
TEST(CopySeed, TheCopiesOfANotedSeedStayTheSame) {
  const std::string article = "<a~b~c~d~e~f~g~h><a~b~c~d~e~f~g~h><a~b~c~d~e~f~g~h>";
  std::string copies;
  std::vector<ChoiceSpan> spans;
  for (std::uint64_t k = 1; k <= 4; ++k) {
    SeedRandom(CopySeed(2026, k));
    copies += RewriteArticle(article, MarkerStyle(0), spans) + " ";
  }
  EXPECT_EQ(copies, "dgf afb haf hba ");
}

}  // namespace
}  // namespace spin
