#include "model/fit_quality.h"

#include <gtest/gtest.h>

#include <cmath>

namespace model {
namespace {

TEST(FitQuality, KeepsTheBestWithinTheSettingsLimits) {
  // Fits of five alternatives in the thesaurus' order.
  const std::vector<double> fits = {-6.0, -3.0, -INFINITY, -9.5, -3.0};
  struct Case {
    FitQuality quality;
    std::vector<std::size_t> kept;
  };
  const Case cases[] = {
      {FitQuality::kStrict, {1, 4}},             // within 2 of -3, above -8
      {FitQuality::kBalanced, {1, 4, 0}},        // within 4 of -3
      {FitQuality::kAdventurous, {1, 4, 0, 3}},  // within 7, above -15; never -inf
  };
  for (const Case& c : cases) EXPECT_EQ(KeepByFit(fits, c.quality), c.kept);
  // A word where nothing fits well enough is left alone.
  EXPECT_TRUE(KeepByFit({-12.0, -13.0}, FitQuality::kBalanced).empty());
  EXPECT_TRUE(KeepByFit({}, FitQuality::kAdventurous).empty());
}

// The model's own proposals are kept by their fits lowered by the margin,
// and ordered with the embedding cosines; a larger vocabulary lowers the
// floors.
TEST(FitQuality, ProposalsAndTheModelsVocabulary) {
  ModelTuning tuning;
  tuning.proposalMargin = 4;
  tuning.cosineWeight = 4;
  // The first place as the rest (tested below).
  tuning.firstOrderWeight = 0;
  tuning.firstProposalMargin = 4;
  tuning.firstCosineWeight = 4;
  // Two thesaurus words, then three proposals.
  const std::vector<double> fits = {-5.0, -6.0, -2.0, -1.0, -3.5};
  const std::vector<double> near = {0.1, 0.6, 0.2, 0.9, 0.0};
  // Lowered: -6, -5 and -7.5 for the proposals. Balanced keeps within 4
  // of the best (-5), above -11: all. Ordered by lowered fit + 4 x cosine:
  // -4.6, -3.6, -5.2, -1.4, -7.5.
  EXPECT_EQ(KeepByTunedFit(fits, 2, near, tuning, FitQuality::kBalanced),
            (std::vector<std::size_t>{3, 1, 0, 2, 4}));
  // Strict keeps within 2 of -5, decided without the cosines.
  EXPECT_EQ(KeepByTunedFit(fits, 2, near, tuning, FitQuality::kStrict),
            (std::vector<std::size_t>{3, 1, 0, 2}));
  // No proposals: the fits as KeepByFit keeps them.
  tuning.cosineWeight = 0;
  EXPECT_EQ(KeepByTunedFit(fits, 5, near, tuning, FitQuality::kBalanced),
            KeepByFit(fits, FitQuality::kBalanced));

  EXPECT_TRUE(TuningOf(30522).proposals);
  EXPECT_EQ(TuningOf(30522).floorShift, 0);
  const ModelTuning multilingual = TuningOf(250002);
  EXPECT_FALSE(multilingual.proposals);
  EXPECT_EQ(multilingual.cosineWeight, 0);
  EXPECT_NEAR(multilingual.floorShift, std::log(250002.0 / 30522), 1e-9);
  // -12 is below balanced's floor of -11, but not below it lowered by 2.
  EXPECT_TRUE(KeepByFit({-12.0}, FitQuality::kBalanced).empty());
  EXPECT_EQ(KeepByFit({-12.0}, FitQuality::kBalanced, 2.0), (std::vector<std::size_t>{0}));
}

// The first place leans on the thesaurus' order and keeps proposals back
// further; the rest of the order is untouched.
TEST(FitQuality, TheFirstPlace) {
  ModelTuning tuning;
  tuning.proposalMargin = 4;
  tuning.cosineWeight = 0;
  tuning.firstOrderWeight = 2;
  tuning.firstProposalMargin = 6;
  tuning.firstCosineWeight = 0;
  const std::vector<double> near = {0, 0, 0, 0};
  struct Case {
    std::vector<double> fits;
    std::size_t proposed;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      // The thesaurus' second word fits by 1 better than its first, less
      // than 2 ln 2: the first keeps the first place, the rest by fit.
      {{-4.0, -3.0, -6.0}, 3, {0, 1, 2}},
      // By 2, more than 2 ln 2: the fit wins.
      {{-5.0, -3.0, -6.0}, 3, {1, 0, 2}},
      // A proposal 5 better than the thesaurus' first is second in the
      // order (margin 4) but no more than second.
      {{-6.0, -7.0, -1.0}, 2, {0, 2, 1}},
      // One 7 better takes the first place.
      {{-8.0, -8.5, -1.0}, 2, {2, 0, 1}},
      // Only what the quality keeps is placed: -9 is more than 4 behind.
      {{-9.0, -3.0}, 2, {1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepByTunedFit(c.fits, c.proposed, near, tuning, FitQuality::kBalanced), c.order);
  }
  // The cosine weighs on the first place by its own weight.
  tuning.firstCosineWeight = 10;
  EXPECT_EQ(KeepByTunedFit({-4.0, -3.0}, 2, {0.0, 0.5}, tuning, FitQuality::kBalanced),
            (std::vector<std::size_t>{1, 0}));
  const ModelTuning multilingual = TuningOf(250002);
  EXPECT_EQ(multilingual.firstOrderWeight, 0);
  EXPECT_EQ(multilingual.firstCosineWeight, 0);
}

TEST(FitQuality, Names) {
  EXPECT_EQ(ParseFitQuality("strict"), FitQuality::kStrict);
  EXPECT_EQ(ParseFitQuality("balanced"), FitQuality::kBalanced);
  EXPECT_EQ(ParseFitQuality("adventurous"), FitQuality::kAdventurous);
  EXPECT_EQ(ParseFitQuality("Balanced"), std::nullopt);
  EXPECT_EQ(ParseFitQuality(""), std::nullopt);
}

TEST(FitQuality, TheSentenceAroundAWord) {
  const std::string text = "First one. The bright boy reads!\r\nNext line? Last";
  const auto at = [&](const std::string& word) {
    const std::size_t b = text.find(word);
    const auto [begin, end] = SentenceAround(text, b, b + word.size());
    return text.substr(begin, end - begin);
  };
  EXPECT_EQ(at("First"), "First one.");
  EXPECT_EQ(at("bright"), " The bright boy reads!");
  EXPECT_EQ(at("Next"), "Next line?");
  EXPECT_EQ(at("Last"), " Last");
  // A long run without an end stops at the reach, on a character's start.
  std::string long_text;
  for (int i = 0; i < 1000; ++i) long_text += "ж ";
  const std::size_t mid = long_text.size() / 2;
  const auto [begin, end] = SentenceAround(long_text, mid, mid + 2);
  EXPECT_GT(begin, 0U);
  EXPECT_LT(end, long_text.size());
  EXPECT_NE(static_cast<unsigned char>(long_text[begin]) & 0xC0, 0x80);
  EXPECT_NE(static_cast<unsigned char>(long_text[end]) & 0xC0, 0x80);
}

}  // namespace
}  // namespace model
