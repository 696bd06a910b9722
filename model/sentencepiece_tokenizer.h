// XLM-RoBERTa's tokenizer: SentencePiece (Debian's libsentencepiece) over
// sentencepiece.bpe.model, its ids moved to the model's: the model puts
// <s> 0, <pad> 1, </s> 2, <unk> 3 first, so every other piece's id is one
// more than SentencePiece's, and <mask> follows the last piece.
#pragma once

#include <memory>
#include <string>

#include "model/tokenizer.h"

namespace sentencepiece {
class SentencePieceProcessor;
}

namespace model {

class SentencePieceTokenizer : public Tokenizer {
 public:
  // Throws ModelError when path is not a SentencePiece model.
  explicit SentencePieceTokenizer(const std::string& path);
  ~SentencePieceTokenizer() override;

  std::vector<Token> Encode(std::string_view text) const override;
  std::string Piece(int id) const override;
  int PieceId(std::string_view piece) const override;
  std::string WordStart(int id) const override;
  bool LowerCases() const override { return false; }
  int VocabSize() const override;

 private:
  int ToModelId(int piece_id) const;
  int ToPieceId(int model_id) const;  // -1 for the model's own tokens

  std::unique_ptr<sentencepiece::SentencePieceProcessor> processor_;
};

}  // namespace model
