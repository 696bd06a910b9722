// BERT's tokenizer: its text clean-up and split, then WordPiece over each
// word.
//   1. Clean: NUL, U+FFFD and other characters (Unicode category C*, but
//      tab, line feed and carriage return) go; every white space is a space.
//   2. Each CJK ideograph stands alone, as if spaces surrounded it.
//   3. With accent stripping, characters decompose (NFD) and non-spacing
//      marks (Mn) go; with lower-casing, characters take their lower case.
//   4. Words split at spaces; each punctuation character (ASCII's and
//      Unicode's P*) is a word of its own.
//   5. A word of more than 100 characters is the unknown token; otherwise
//      the longest piece of the vocabulary that starts it, then the longest
//      "##"-piece that goes on from there, and so on; a word that cannot be
//      covered so is one unknown token.
// Steps 3 and 4 run over the cleaned text, so a character that decomposes
// into punctuation splits there as the reference splits it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/tokenizer.h"

namespace model {

struct WordPieceOptions {
  bool lower_case = true;
  bool strip_accents = true;
  bool split_cjk = true;
};

class WordPieceTokenizer : public Tokenizer {
 public:
  // vocab: the lines of vocab.txt, a token's id its line's number. Throws
  // ModelError when [CLS], [SEP], [MASK] or [UNK] is missing.
  WordPieceTokenizer(std::vector<std::string> vocab, WordPieceOptions options);
  static std::unique_ptr<WordPieceTokenizer> FromFile(const std::string& path,
                                                      WordPieceOptions options);

  std::vector<Token> Encode(std::string_view text) const override;
  std::string Piece(int id) const override;
  int PieceId(std::string_view piece) const override;
  std::string WordStart(int id) const override;
  bool LowerCases() const override { return options_.lower_case; }
  int VocabSize() const override { return static_cast<int>(vocab_.size()); }

 private:
  std::vector<std::string> vocab_;
  std::unordered_map<std::string, int> ids_;
  WordPieceOptions options_;
};

}  // namespace model
