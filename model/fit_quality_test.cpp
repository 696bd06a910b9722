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
