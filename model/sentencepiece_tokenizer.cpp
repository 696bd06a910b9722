/*
 * Adapts a SentencePiece processor to a model whose ids are shifted against the processor's own.
 * Encode sends each id through ToModelId, while Piece and WordStart come back through ToPieceId,
 * which answers -1 for ids without a piece behind them. The constructor has to load the processor
 * before it can place the mask, which bounds the id range for the lookups and VocabSize.
 */
#include "model/sentencepiece_tokenizer.h"

#include <fmt/format.h>
#include <sentencepiece_processor.h>

#include "model/model_error.h"

namespace model {
namespace {

// The model's own tokens before the pieces, and the offset of the pieces.
constexpr int kStartId = 0;
constexpr int kPadId = 1;
constexpr int kEndId = 2;
constexpr int kUnknownId = 3;
constexpr int kPieceOffset = 1;
constexpr char kWordMark[] = "\xE2\x96\x81";  // ▁, U+2581

}  // namespace

SentencePieceTokenizer::SentencePieceTokenizer(const std::string& path)
    : processor_(std::make_unique<sentencepiece::SentencePieceProcessor>()) {
  const auto status = processor_->Load(path);
  if (!status.ok()) {
    throw ModelError(fmt::format("{}: not a SentencePiece model ({})", path, status.ToString()));
  }
  cls_id_ = kStartId;
  sep_id_ = kEndId;
  unk_id_ = kUnknownId;
  // With 100 pieces the last, 99, moves to 100, so the mask takes 101 and VocabSize is 102.
  mask_id_ = processor_->GetPieceSize() + kPieceOffset;
}

SentencePieceTokenizer::~SentencePieceTokenizer() = default;

int SentencePieceTokenizer::VocabSize() const { return mask_id_ + 1; }

int SentencePieceTokenizer::ToModelId(int piece_id) const {
  // Matched by kind, not by offset: an unknown piece at 0 would otherwise become 1, the padding
  // token.
  if (processor_->IsUnknown(piece_id)) return kUnknownId;
  return piece_id + kPieceOffset;
}

int SentencePieceTokenizer::ToPieceId(int model_id) const {
  if (model_id <= kUnknownId || model_id >= mask_id_) return -1;
  return model_id - kPieceOffset;
}

std::vector<Token> SentencePieceTokenizer::Encode(std::string_view text) const {
  sentencepiece::ImmutableSentencePieceText encoded;
  // A failed encoding looks the same to the caller as empty text.
  if (!processor_->Encode(text, encoded.mutable_proto()).ok()) return {};
  std::vector<Token> tokens;
  for (const auto& piece : encoded.pieces()) {
    tokens.push_back({ToModelId(static_cast<int>(piece.id())), piece.begin(), piece.end()});
  }
  return tokens;
}

std::string SentencePieceTokenizer::Piece(int id) const {
  switch (id) {
    case kStartId:
      return "<s>";
    case kPadId:
      return "<pad>";
    case kEndId:
      return "</s>";
    case kUnknownId:
      return "<unk>";
    default:
      break;
  }
  if (id == mask_id_) return "<mask>";
  const int piece = ToPieceId(id);
  return piece < 0 ? std::string() : processor_->IdToPiece(piece);
}

int SentencePieceTokenizer::PieceId(std::string_view piece) const {
  for (int id = kStartId; id <= kUnknownId; ++id) {
    if (Piece(id) == piece) return id;
  }
  if (piece == "<mask>") return mask_id_;
  const int id = processor_->PieceToId(piece);
  // The processor answers an absent piece with its unknown id, so that id means not found here.
  if (processor_->IsUnknown(id) || processor_->IsControl(id)) return -1;
  return ToModelId(id);
}

std::string SentencePieceTokenizer::WordStart(int id) const {
  const int piece_id = ToPieceId(id);
  if (piece_id < 0 || processor_->IsControl(piece_id)) return {};
  const std::string& piece = processor_->IdToPiece(piece_id);
  if (!piece.starts_with(kWordMark)) return {};
  // sizeof counts the closing zero: 4 - 1 drops the mark's 3 bytes, and a lone mark gives an empty
  // word.
  return piece.substr(sizeof(kWordMark) - 1);
}

}  // namespace model
