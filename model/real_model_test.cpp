// The real models the program offers, when the Hugging Face cache holds
// them (scripts/model-check downloads the default English one; the others
// by hand): logits and tokenizers against the reference's figures made by
// scripts/make-model-fixtures --real, and the ranking of a small table of
// senses. Each model's tests skip when it is not in the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "model/context_ranker.h"
#include "model/hub_cache.h"
#include "model/masked_language_model.h"
#include "model/tokenizer.h"

namespace model {
namespace {

const std::string kTestData = std::string(BRAKVEL_SOURCE_DIR) + "/model/testdata/real/";

struct RealModel {
  std::unique_ptr<MaskedLanguageModel> model;
  std::unique_ptr<Tokenizer> tokenizer;
};

RealModel Load(const std::string& name) {
  const HubSettings settings = HubSettingsFromEnvironment();
  for (const char* tokenizer : {"vocab.txt", "sentencepiece.bpe.model"}) {
    const auto folder =
        FindCachedSnapshot(settings, name, "main", {"config.json", "model.safetensors", tokenizer});
    if (folder) {
      return {std::make_unique<MaskedLanguageModel>(folder->string()),
              LoadTokenizer(folder->string())};
    }
  }
  return {};
}

class RealModelTest : public testing::TestWithParam<const char*> {};

TEST_P(RealModelTest, MatchesTheReference) {
  const std::string name = GetParam();
  const RealModel m = Load(name);
  if (!m.model) GTEST_SKIP() << name << " is not in the Hugging Face cache";
  // The reference file is named after the model with its slash replaced:
  // "google-bert/bert-base-uncased" reads google-bert--bert-base-uncased.json. A name without a
  // slash would make replace throw, as find returns npos.
  std::string slug = name;
  slug.replace(slug.find('/'), 1, "--");
  std::ifstream in(kTestData + slug + ".json");
  // Parsing throws on a file that is absent or malformed, so a cached model without its reference
  // figures fails the test and does not skip.
  const nlohmann::json fixture = nlohmann::json::parse(in);
  float worst = 0;
  for (const auto& c : fixture["cases"]) {
    const std::vector<int> ids = c["ids"].get<std::vector<int>>();
    const int place = c["place"].get<int>();
    // Logits are asked for at this one position only, so the answer is read from row 0 below,
    // whatever the value of place.
    const std::vector<int> rows{place};
    const Matrix logits = m.model->Logits(m.model->Encode(ids), rows);
    // JSON keys are strings, so each token id is turned back into a number to index the row. Only
    // the ids listed in the reference are compared, not the whole vocabulary.
    for (const auto& [id, value] : c["logits"].items()) {
      worst = std::max(worst, std::abs(logits.Row(0)[std::stoi(id)] - value.get<float>()));
    }
  }
  EXPECT_LE(worst, 1e-3F) << name;
  std::printf("%s: largest logit difference %.2g\n", name.c_str(), worst);
  for (const auto& t : fixture["tokens"]) {
    std::vector<int> ids;
    for (const Token& token : m.tokenizer->Encode(t["text"].get<std::string>())) {
      ids.push_back(token.id);
    }
    EXPECT_EQ(ids, t["ids"].get<std::vector<int>>()) << name << ": " << t["text"];
  }
}

// A name added here also needs its reference file in kTestData, made under the same slug.
INSTANTIATE_TEST_SUITE_P(Hub, RealModelTest,
                         testing::Values("distilbert/distilbert-base-uncased",
                                         "google-bert/bert-base-uncased",
                                         "google-bert/bert-base-multilingual-cased",
                                         "FacebookAI/xlm-roberta-base"));

// Senses the thesaurus cannot tell apart and the model must.
struct SenseCase {
  const char* sentence;
  const char* target;
  const char* better;
  const char* worse;
};

// The two "bright" rows swap better and worse, and so do the "bank" rows with shore and lender. A
// ranker that ignored the sentence and always preferred one word would fail one row of each pair.
const SenseCase kEnglishSenses[] = {
    {"He was a bright boy and did well at school.", "bright", "clever", "luminous"},
    {"The room was bright and full of sunlight.", "bright", "luminous", "clever"},
    {"We sat on the bank of the river and watched the boats.", "bank", "shore", "institution"},
    {"We sat on the bank of the river and watched the boats.", "bank", "shore", "lender"},
    {"We sat on the bank of the river and watched the boats.", "bank", "side", "depository"},
    {"She took out a loan from the bank to buy a house.", "bank", "lender", "shore"},
    {"The price of the car is too high for us.", "high", "steep", "tall"},
    {"He is a very tall man.", "tall", "big", "steep"},
};

TEST(RealModelRanking, TheDefaultEnglishModelTellsSensesApart) {
  const RealModel m = Load("distilbert/distilbert-base-uncased");
  if (!m.model) GTEST_SKIP() << "distilbert/distilbert-base-uncased is not in the cache";
  const ContextRanker ranker(*m.model, *m.tokenizer);
  for (const SenseCase& c : kEnglishSenses) {
    const std::string sentence = c.sentence;
    // Byte offsets of the first occurrence, end exclusive: "bright" in the first sentence is [9,
    // 15). Each sentence must contain its target, and the intended one must come first.
    const size_t begin = sentence.find(c.target);
    const size_t end = begin + std::string(c.target).size();
    // The scores are read in the order of the candidates, so index 0 belongs to better and index 1
    // to worse.
    const auto fits = ranker.Fit(sentence, begin, end, {c.better, c.worse});
    EXPECT_GT(fits[0], fits[1]) << sentence << ": " << c.better << " over " << c.worse;
    // What the model proposes for a place never is the word itself.
    for (const Proposal& p : ranker.Propose(sentence, begin, end, 10)) {
      EXPECT_NE(p.word, c.target);
    }
  }
}

}  // namespace
}  // namespace model
