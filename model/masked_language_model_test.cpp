// The encoder against the reference implementation: tiny random-weight
// models of each architecture, made by scripts/make-model-fixtures with
// their logits at every position of a few sentences.
#include "model/masked_language_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "model/model_error.h"

namespace model {
namespace {

// Ends in a slash so that a model's name can be appended directly.
const std::string kTestData = std::string(BRAKVEL_SOURCE_DIR) + "/model/testdata/";

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The parameter names both the model's folder and its "-logits.json" file of expected values.
class ReferenceLogits : public testing::TestWithParam<const char*> {};

TEST_P(ReferenceLogits, MatchAtEveryPosition) {
  const std::string name = GetParam();
  const MaskedLanguageModel lm(kTestData + name);
  const nlohmann::json cases = ReadJson(kTestData + name + "-logits.json");
  // An empty list would let the loop below pass without comparing anything.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const std::vector<int> ids = c["ids"].get<std::vector<int>>();
    const Matrix hidden = lm.Encode(ids);
    std::vector<int> rows(ids.size());
    // Asks for rows 0 to n - 1, so that the logits line up with the expected ones position by
    // position.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    const Matrix logits = lm.Logits(hidden, rows);
    const auto& expected = c["logits"];
    ASSERT_EQ(logits.rows, static_cast<int>(expected.size()));
    // Keeps the largest difference of the whole case, so a mismatch is reported once per sentence
    // and not once per logit.
    float worst = 0;
    for (int r = 0; r < logits.rows; ++r) {
      // Sizes are asserted before indexing, as expected[r][v] needs both to be in range.
      ASSERT_EQ(logits.cols, static_cast<int>(expected[r].size()));
      for (int v = 0; v < logits.cols; ++v) {
        worst = std::max(worst, std::abs(logits.Row(r)[v] - expected[r][v].get<float>()));
      }
    }
    EXPECT_LE(worst, 1e-3F) << name << ": " << c["text"];
  }
}

INSTANTIATE_TEST_SUITE_P(TinyModels, ReferenceLogits,
                         testing::Values("tiny-bert", "tiny-distilbert", "tiny-xlm-roberta"));

TEST(MaskedLanguageModel, RefusesInputsItCannotTake) {
  const MaskedLanguageModel lm(kTestData + "tiny-xlm-roberta");
  // Positions of XLM-RoBERTa start after the padding id, so two of the 66
  // position rows are never used.
  EXPECT_EQ(lm.MaxTokens(), 64);
  // Exactly the limit must pass, and one token more must throw; id 5 is just a valid id repeated.
  EXPECT_NO_THROW(lm.Encode(std::vector<int>(64, 5)));
  EXPECT_THROW(lm.Encode(std::vector<int>(65, 5)), ModelError);
  // vocab_size is the first id past the end of the vocabulary, the closest one that must be
  // refused.
  EXPECT_THROW(lm.Encode(std::vector<int>{0, lm.config().vocab_size, 2}), ModelError);
  EXPECT_THROW(lm.Encode(std::vector<int>{0, -1, 2}), ModelError);
}

// The parent folder of the models holds no config.json. The constructor reads the config before it
// looks for the weights, so that is the file the message must name.
TEST(MaskedLanguageModel, AFolderWithoutWeightsSaysSo) {
  try {
    MaskedLanguageModel lm(kTestData);
    FAIL();
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("config.json"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace model
