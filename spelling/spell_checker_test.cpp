/*
 * Checks the checker against a small dictionary in testdata, mostly with a fresh checker and
 * dictionary per test, so accepted words and kept verdicts do not carry over. Whole texts go
 * through Misspellings and come back as words for easy comparison.
 */
#include "spelling/spell_checker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace spelling {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const std::string kTestData = std::string(BRAKVEL_SOURCE_DIR) + "/spelling/testdata";

std::unique_ptr<SpellChecker> TestChecker() {
  return std::make_unique<SpellChecker>(std::make_unique<morphology::HunspellDictionary>(
      *morphology::FindDictionary("xx_SP", {kTestData})));
}

std::vector<std::string> Misspelt(SpellChecker& checker, const std::string& text) {
  std::vector<std::string> out;
  for (const TextWord& w : checker.Misspellings(text, spin::MarkerStyle(0))) {
    out.push_back(text.substr(w.offset, w.length));
  }
  return out;
}

// quik is found although it stands inside a group. DOG is not reported because WordsToCheck leaves
// out words all in capitals, whereas dOg is looked up and refused.
TEST(SpellChecker, FindsTheMisspeltWordsOptionByOption) {
  auto checker = TestChecker();
  EXPECT_THAT(Misspelt(*checker, "The <quik~fast> dogs walk the raod."),
              ElementsAre("quik", "raod"));
  // Capitals as the dictionary allows them; inflected forms from its affixes.
  EXPECT_THAT(Misspelt(*checker, "Dogs strolls strolled DOG Don’t dOg"),
              ElementsAre("strolled", "dOg"));
  EXPECT_THAT(Misspelt(*checker, ""), IsEmpty());
}

TEST(SpellChecker, SuggestsCorrections) {
  auto checker = TestChecker();
  EXPECT_FALSE(checker->IsCorrect("raod"));
  EXPECT_THAT(checker->Suggestions("raod"), Contains("road"));
  EXPECT_THAT(checker->Suggestions("wrods", 1), SizeIs(1));
}

TEST(SpellChecker, AcceptedWordsAreCorrectFromThenOn) {
  auto checker = TestChecker();
  EXPECT_FALSE(checker->IsCorrect("brakvel"));  // a verdict now kept
  checker->Accept("brakvel");
  EXPECT_TRUE(checker->IsCorrect("brakvel"));
  EXPECT_TRUE(checker->IsCorrect("Brakvel"));  // at the start of a sentence
  // A word the dictionary's encoding could not hold is accepted as it stands.
  checker->Accept("TalcDB’s");
  // Accepted with the typographic apostrophe and asked with the plain one: CheckedForm turns both
  // into the same key.
  EXPECT_TRUE(checker->IsCorrect("TalcDB's"));
}

TEST(SpellChecker, CancelledCheckStops) {
  auto checker = TestChecker();
  std::atomic<bool> cancel{true};
  // raod would be reported otherwise, so an empty result shows that the flag is read before the
  // first lookup.
  EXPECT_THAT(checker->Misspellings("raod wrod", spin::MarkerStyle(0), &cancel), IsEmpty());
}

TEST(SpellChecker, ForLanguageFindsNothingForAnUnknownLanguage) {
  EXPECT_EQ(SpellChecker::ForLanguage("zz_ZZ"), nullptr);
}

}  // namespace
}  // namespace spelling
