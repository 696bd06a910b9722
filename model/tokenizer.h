// Text to the model's token ids and back, for the two tokenizers of the
// models we run: WordPiece (BERT, DistilBERT; vocab.txt) and SentencePiece
// (XLM-RoBERTa; sentencepiece.bpe.model). Each token keeps the bytes of the
// input it came from, so a word's place in a sentence maps to its tokens.
//
// A tokenizer is const after loading and may serve several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {

struct Token {
  int id = 0;
  // Byte offsets in the encoded text, [begin, end). SentencePiece's pieces
  // that start a word hold the space before it; its lone word mark "▁"
  // (before a word it has no "▁"-piece for) holds only that space, or
  // nothing at the text's start.
  size_t begin = 0;
  size_t end = 0;
};

class Tokenizer {
 public:
  virtual ~Tokenizer() = default;

  // The tokens of text (UTF-8), without the special tokens around them.
  virtual std::vector<Token> Encode(std::string_view text) const = 0;
  // The piece as the vocabulary spells it ("##ing", "▁the"); empty when id
  // is outside the vocabulary.
  virtual std::string Piece(int id) const = 0;
  // The id of a piece spelled as the vocabulary spells it; -1 when absent.
  virtual int PieceId(std::string_view piece) const = 0;
  // The word a piece starts, without its marks, when it starts one ("the"
  // for "the" and "▁the"); empty for a continuation ("##ing", "ing").
  virtual std::string WordStart(int id) const = 0;
  // Whether the tokenizer folds case: then its pieces are lower case.
  virtual bool LowerCases() const = 0;
  virtual int VocabSize() const = 0;

  int cls_id() const { return cls_id_; }
  int sep_id() const { return sep_id_; }
  int mask_id() const { return mask_id_; }
  int unk_id() const { return unk_id_; }

  // The ids the model takes for text: the start token, the text's, the end.
  std::vector<int> Frame(const std::vector<Token>& tokens) const;

 protected:
  int cls_id_ = 0;
  int sep_id_ = 0;
  int mask_id_ = 0;
  int unk_id_ = 0;
};

// Whether token belongs to text's bytes [begin, end): it overlaps them once
// the spaces it starts with are left out, and a token of spaces only (a
// lone word mark) belongs to the word that follows it.
bool TokenWithin(const Token& token, std::string_view text, size_t begin, size_t end);

// The tokenizer of a model folder: WordPiece when it has vocab.txt (its
// tokenizer_config.json says whether it folds case and strips accents),
// otherwise SentencePiece from sentencepiece.bpe.model with XLM-RoBERTa's
// ids. Throws ModelError when the folder has neither.
std::unique_ptr<Tokenizer> LoadTokenizer(const std::string& folder);

}  // namespace model
