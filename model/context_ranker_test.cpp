// The ranker over the tiny random-weight models: what it computes, not what
// a trained model knows (real_model_test.cpp holds the real models' table).
#include "model/context_ranker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/model_error.h"

namespace model {
namespace {

// Checks the ranker's scores against a direct recomputation from the model's logits, and its
// refusals against negative infinity or ModelError. The parameterized tests run once for each tiny
// model, and each test loads its own Loaded, so no state passes between them. What they expect are
// relations, such as a fit equal to a sum taken by hand, a mean of two schemes or a falling order,
// because random weights give no score worth writing down. The similarity test uses a single
// model.
const std::string kTestData = std::string(BRAKVEL_SOURCE_DIR) + "/model/testdata/";

struct Loaded {
  explicit Loaded(const std::string& name)
      : model(kTestData + name),
        tokenizer(LoadTokenizer(kTestData + name)),
        ranker(model, *tokenizer) {}
  // Members are built in declaration order, and ranker's constructor takes both model and
  // *tokenizer, so those two must stay above it. They are destroyed in reverse, ranker first.
  MaskedLanguageModel model;
  std::unique_ptr<Tokenizer> tokenizer;
  ContextRanker ranker;
};

// log softmax of the logits at one row, by hand.
double LogProbability(const Matrix& logits, int row, int id) {
  // Summed in double, because exp overflows a float at a logit of about 88 and a double only at
  // about 709.
  double sum = 0;
  for (int v = 0; v < logits.cols; ++v) sum += std::exp(static_cast<double>(logits.Row(row)[v]));
  return logits.Row(row)[id] - std::log(sum);
}

class RankerOnTinyModels : public testing::TestWithParam<const char*> {};

// Scores the candidates with the mean and with the sum over pieces, then rebuilds both from a
// plain masked pass. For a candidate of one piece the two are equal; they differ once it splits
// into several.
TEST_P(RankerOnTinyModels, FitIsTheMaskedPiecesLogProbability) {
  const Loaded m(GetParam());
  const std::string sentence = "the bright boy reads a clever book";
  const size_t begin = sentence.find("clever");
  const size_t end = begin + 6;
  const std::vector<std::string> candidates = {"clever", "river", "bright", "internationalization"};
  const std::vector<double> mean = m.ranker.Fit(sentence, begin, end, candidates);
  const std::vector<double> sum = m.ranker.Fit(sentence, begin, end, candidates, {.mean = false});
  // Stops the test on a mismatch, since the loop below indexes the results by candidate.
  ASSERT_EQ(mean.size(), candidates.size());

  for (size_t c = 0; c < candidates.size(); ++c) {
    // The candidate's pieces where it stands, and a pass with as many masks.
    std::string text = sentence;
    // The candidate may be shorter or longer than the word, so its end is counted anew from begin:
    // "clever" fills bytes 23 to 29, "river" only 23 to 28.
    text.replace(begin, end - begin, candidates[c]);
    std::vector<int> ids{m.tokenizer->cls_id()};
    std::vector<int> pieces;
    std::vector<int> rows;
    for (const Token& t : m.tokenizer->Encode(text)) {
      if (TokenWithin(t, text, begin, begin + candidates[c].size())) {
        pieces.push_back(t.id);
        // Taken before the mask is appended, so the size of ids is the index the mask is about to
        // get. The cls id already holds index 0.
        rows.push_back(static_cast<int>(ids.size()));
        ids.push_back(m.tokenizer->mask_id());
      } else {
        ids.push_back(t.id);
      }
    }
    ids.push_back(m.tokenizer->sep_id());
    // Only the masked rows are asked for, so row i of the logits belongs to pieces[i], not to
    // token i of the sentence.
    const Matrix logits = m.model.Logits(m.model.Encode(ids), rows);
    double expected = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      expected += LogProbability(logits, static_cast<int>(i), pieces[i]);
    }
    EXPECT_NEAR(sum[c], expected, 1e-4) << candidates[c];
    EXPECT_NEAR(mean[c], expected / static_cast<double>(pieces.size()), 1e-4) << candidates[c];
    // A softmax over several pieces gives each a probability below 1, so its logarithm is
    // negative.
    EXPECT_LT(mean[c], 0) << candidates[c];
  }
}

// Bytes [2, 8) hold "clever". The overlong candidate and the empty one score negative infinity at
// their own index, while "book" beside them still gets a finite fit.
TEST_P(RankerOnTinyModels, CandidatesOfTooManyPiecesAreNotScored) {
  const Loaded m(GetParam());
  const std::string sentence = "a clever book";
  const auto fits =
      m.ranker.Fit(sentence, 2, 8, {"qzxjqvkwzqxjvqzkxqjzvqxkjzqvxkzqjxvzqkxjqzvxk", "", "book"});
  EXPECT_EQ(fits[0], -std::numeric_limits<double>::infinity());
  EXPECT_EQ(fits[1], -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isfinite(fits[2]));
}

// A phrase counts as holding the word when it stands first, after a hyphen or in another letter
// case. The refusal must not depend on the scheme, so all three are tried.
TEST_P(RankerOnTinyModels, PhrasesThatHoldTheWordAreNotScored) {
  const Loaded m(GetParam());
  const std::string sentence = "she went to the bank of the river";
  const size_t begin = sentence.find("bank");
  for (const FitScheme scheme : {FitScheme::kMasked, FitScheme::kVisible, FitScheme::kMixed}) {
    const auto fits = m.ranker.Fit(sentence, begin, begin + 4,
                                   {"bank building", "coin-bank", "Bank holiday", "bank", "shore"},
                                   {.scheme = scheme});
    EXPECT_EQ(fits[0], -std::numeric_limits<double>::infinity());
    EXPECT_EQ(fits[1], -std::numeric_limits<double>::infinity());
    EXPECT_EQ(fits[2], -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(fits[3]));  // the word itself may be scored
    EXPECT_TRUE(std::isfinite(fits[4]));
  }
}

TEST_P(RankerOnTinyModels, SchemesAndProposals) {
  const Loaded m(GetParam());
  const std::string sentence = "she went to the bank of the river";
  const size_t begin = sentence.find("bank");
  const std::vector<std::string> candidates = {"bank", "shore", "side"};
  // No scheme is passed, which pins the default as well: were it kVisible, the EXPECT_NE below
  // would fail.
  const auto masked = m.ranker.Fit(sentence, begin, begin + 4, candidates);
  const auto visible =
      m.ranker.Fit(sentence, begin, begin + 4, candidates, {.scheme = FitScheme::kVisible});
  const auto mixed =
      m.ranker.Fit(sentence, begin, begin + 4, candidates, {.scheme = FitScheme::kMixed});
  for (size_t c = 0; c < candidates.size(); ++c) {
    EXPECT_NE(masked[c], visible[c]);
    // The mixed fit is the plain average of the other two: -4 and -6 would give -5.
    EXPECT_NEAR(mixed[c], (masked[c] + visible[c]) / 2, 1e-9);
  }
  for (const FitScheme scheme : {FitScheme::kMasked, FitScheme::kVisible, FitScheme::kMixed}) {
    const std::vector<Proposal> proposals = m.ranker.Propose(sentence, begin, begin + 4, 5, scheme);
    // Without this an empty list would pass, as the loop below would check nothing.
    ASSERT_FALSE(proposals.empty());
    for (size_t i = 0; i < proposals.size(); ++i) {
      EXPECT_NE(proposals[i].word, "bank");
      EXPECT_GE(proposals[i].word.size(), 2U);
      // The first proposal has no predecessor, and i - 1 would wrap around on an unsigned index.
      if (i > 0) {
        EXPECT_LE(proposals[i].fit, proposals[i - 1].fit);
      }
      // A proposal's fit is its fit as a candidate under the same scheme.
      EXPECT_NEAR(
          m.ranker.Fit(sentence, begin, begin + 4, {proposals[i].word}, {.scheme = scheme})[0],
          proposals[i].fit, 1e-4);
    }
  }
}

TEST_P(RankerOnTinyModels, LongSentencesKeepTheContextNearTheirTarget) {
  const Loaded m(GetParam());
  std::string sentence;
  for (int i = 0; i < 60; ++i) sentence += "the quick brown fox ";
  // The text is 60 repeats of 20 bytes, so this is 600 + 4 = 604: thirty whole repeats and "the ",
  // the first byte of "quick". The search for a space then ends the range at 609.
  const size_t begin = sentence.size() / 2 + 4;  // "quick" or a neighbour, in the middle
  const size_t end = sentence.find(' ', begin);
  const auto fits = m.ranker.Fit(sentence, begin, end, {"clever", "dog"});
  EXPECT_TRUE(std::isfinite(fits[0]));
  EXPECT_TRUE(std::isfinite(fits[1]));
}

// "a word" is 6 bytes long. The three ranges are empty, one byte past the end, and reversed.
TEST_P(RankerOnTinyModels, RefusesAPlaceOutsideTheSentence) {
  const Loaded m(GetParam());
  EXPECT_THROW(m.ranker.Fit("a word", 2, 2, {"x"}), ModelError);
  EXPECT_THROW(m.ranker.Fit("a word", 2, 7, {"x"}), ModelError);
  EXPECT_THROW(m.ranker.Propose("a word", 4, 3, 3), ModelError);
}

INSTANTIATE_TEST_SUITE_P(Tiny, RankerOnTinyModels,
                         testing::Values("tiny-bert", "tiny-distilbert", "tiny-xlm-roberta"));

// The order of the arguments must not matter, and an empty word gives exactly 0 rather than the
// NaN of a division by a zero length.
TEST(ContextRanker, SimilarityIsTheCosineOfInputEmbeddings) {
  const Loaded m("tiny-bert");
  EXPECT_NEAR(m.ranker.Similarity("river", "river"), 1.0, 1e-9);
  EXPECT_NEAR(m.ranker.Similarity("river", "bank"), m.ranker.Similarity("bank", "river"), 1e-12);
  EXPECT_LT(m.ranker.Similarity("river", "bank"), 1.0);
  EXPECT_EQ(m.ranker.Similarity("", "bank"), 0);
}

}  // namespace
}  // namespace model
