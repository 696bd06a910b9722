// Both tokenizers against the reference tokenizer's ids on a table of texts
// (accents, emoji, Cyrillic, CJK, long words, control characters), made by
// scripts/make-model-fixtures with the tiny models' vocabularies.
#include "model/tokenizer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "model/model_error.h"
#include "model/sentencepiece_tokenizer.h"
#include "model/wordpiece_tokenizer.h"

namespace model {
namespace {

const std::string kTestData = std::string(BRAKVEL_SOURCE_DIR) + "/model/testdata/";

std::vector<int> Ids(const std::vector<Token>& tokens) {
  std::vector<int> ids;
  for (const Token& t : tokens) ids.push_back(t.id);
  return ids;
}

// Each case holds a text and its expected ids. The minimum count keeps a nearly empty table from
// passing unnoticed.
void ExpectReferenceIds(const Tokenizer& tokenizer, const std::string& fixture) {
  std::ifstream in(kTestData + fixture);
  const nlohmann::json cases = nlohmann::json::parse(in);
  ASSERT_GT(cases.size(), 10U);
  for (const auto& c : cases) {
    const std::string text = c["text"].get<std::string>();
    const std::vector<Token> tokens = tokenizer.Encode(text);
    EXPECT_EQ(Ids(tokens), c["ids"].get<std::vector<int>>()) << fixture << ": " << text;
    // The ids alone would not show a wrong offset; these bounds let a caller cut a token's bytes
    // out of the text.
    for (const Token& t : tokens) {
      EXPECT_LE(t.begin, t.end) << text;
      EXPECT_LE(t.end, text.size()) << text;
    }
  }
}

TEST(Tokenizer, UncasedWordPieceMatchesTheReference) {
  const auto tokenizer = LoadTokenizer(kTestData + "tiny-bert");
  EXPECT_TRUE(tokenizer->LowerCases());
  ExpectReferenceIds(*tokenizer, "tiny-bert-tokens.json");
}

TEST(Tokenizer, CasedWordPieceMatchesTheReference) {
  // Built from the vocabulary directly, because loading the same folder gives the case-folding
  // tokenizer that the test above checks.
  const auto tokenizer = WordPieceTokenizer::FromFile(
      kTestData + "tiny-bert/vocab.txt", {.lower_case = false, .strip_accents = false});
  ExpectReferenceIds(*tokenizer, "tiny-bert-cased-tokens.json");
}

TEST(Tokenizer, SentencePieceMatchesTheReference) {
  const auto tokenizer = LoadTokenizer(kTestData + "tiny-xlm-roberta");
  EXPECT_EQ(tokenizer->Piece(tokenizer->mask_id()), "<mask>");
  // 208 pieces, the shift by one and the mask at 209 make 210 ids.
  EXPECT_EQ(tokenizer->VocabSize(), 210);
  ExpectReferenceIds(*tokenizer, "tiny-xlm-roberta-tokens.json");
}

TEST(Tokenizer, TokensKeepTheBytesTheyCameFrom) {
  // "Café" lower-cased and stripped is "cafe", yet its tokens span the
  // four characters (five bytes) of the input.
  const std::string text = "Le Café, naïf.";
  for (const char* folder : {"tiny-bert", "tiny-xlm-roberta"}) {
    const auto tokenizer = LoadTokenizer(kTestData + folder);
    const std::vector<Token> tokens = tokenizer->Encode(text);
    ASSERT_FALSE(tokens.empty());
    // The bars show the token borders in a failure message. They are taken out before comparing,
    // since the two tokenizers split the words differently.
    std::string covered;
    for (const Token& t : tokens) {
      std::string surface = text.substr(t.begin, t.end - t.begin);
      // A SentencePiece token that starts a word includes the space before it, which the expected
      // text leaves out.
      if (surface.front() == ' ') surface.erase(0, 1);
      covered += surface + "|";
    }
    // Every non-space byte lies in exactly one token, in order.
    std::string joined;
    for (const char c : covered) {
      if (c != '|') joined += c;
    }
    EXPECT_EQ(joined, "LeCafé,naïf.") << folder << ": " << covered;
  }
}

TEST(Tokenizer, WordStartsAndPieces) {
  const auto wordpiece = LoadTokenizer(kTestData + "tiny-bert");
  const int the = wordpiece->PieceId("the");
  ASSERT_GE(the, 0);
  EXPECT_EQ(wordpiece->WordStart(the), "the");
  EXPECT_EQ(wordpiece->Piece(the), "the");
  for (int id = 0; id < wordpiece->VocabSize(); ++id) {
    if (wordpiece->Piece(id).starts_with("##")) {
      EXPECT_EQ(wordpiece->WordStart(id), "");
    }
  }
  EXPECT_EQ(wordpiece->PieceId("no such piece"), -1);
  // The ids just outside both ends of the vocabulary, -1 and VocabSize(), must give an empty
  // piece.
  EXPECT_EQ(wordpiece->Piece(-1), "");
  EXPECT_EQ(wordpiece->Piece(wordpiece->VocabSize()), "");

  const auto spm = LoadTokenizer(kTestData + "tiny-xlm-roberta");
  int starts = 0;
  for (int id = 0; id < spm->VocabSize(); ++id) {
    const std::string word = spm->WordStart(id);
    if (!word.empty()) {
      ++starts;
      // Putting the mark back before the word must give the piece's own spelling, and looking that
      // up must return the same id, so this checks the id shift in both directions.
      EXPECT_EQ(spm->Piece(id), "\xE2\x96\x81" + word);
      EXPECT_EQ(spm->PieceId(spm->Piece(id)), id);
    }
  }
  // Without this count, a WordStart that answered empty for each id would pass the loop.
  EXPECT_GT(starts, 20);
  EXPECT_EQ(spm->WordStart(spm->mask_id()), "");
  EXPECT_EQ(spm->PieceId("<pad>"), 1);
  // The frame must use the model's numbering, <s> as 0 and </s> as 2, whatever ids the processor
  // gives them.
  EXPECT_EQ(spm->Frame(spm->Encode("the")).front(), 0);
  EXPECT_EQ(spm->Frame(spm->Encode("the")).back(), 2);
}

TEST(Tokenizer, FoldersWithoutATokenizerAreRefused) {
  // Three refusals: a folder that holds model folders but no vocabulary itself, a text file given
  // as a SentencePiece model, and a word list with just these three entries.
  EXPECT_THROW(LoadTokenizer(kTestData), ModelError);
  EXPECT_THROW(SentencePieceTokenizer(kTestData + "tiny-bert/vocab.txt"), ModelError);
  EXPECT_THROW(WordPieceTokenizer({"[CLS]", "[SEP]", "[UNK]"}, {}), ModelError);
}

}  // namespace
}  // namespace model
