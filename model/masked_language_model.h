// A BERT-family encoder with its masked-language-model head, loaded from a
// model folder: config.json and model.safetensors (memory-mapped while the
// model loads; the weights it uses are copied into a WeightArena). Every architecture runs the same
// post-norm layers:
//   1. x = LayerNorm(word + position [+ type 0] embeddings)
//   2. per layer: x = LayerNorm(x + SelfAttention(x));
//                 x = LayerNorm(x + FeedForward(x))
//   3. logits at the rows asked for = MaskedLmHead(x)
// The architectures differ only in their weights' names and in where
// positions start (XLM-RoBERTa counts from pad_token_id + 1).
//
// Const after loading, so one model may serve several threads at once; the
// matrix products share the model's threads (SetModelThreads).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/attention.h"
#include "model/embeddings.h"
#include "model/feed_forward.h"
#include "model/masked_lm_head.h"
#include "model/model_config.h"
#include "model/model_threads.h"
#include "model/weight_arena.h"

namespace model {

class MaskedLanguageModel {
 public:
  // Throws ModelError naming the file when the folder lacks config.json or
  // model.safetensors, when a tensor is missing or of the wrong shape, or
  // when the checkpoint has no masked-language-model head.
  explicit MaskedLanguageModel(const std::string& folder);

  const ModelConfig& config() const { return config_; }
  // The longest input, special tokens included.
  int MaxTokens() const;

  // The last layer's hidden states [ids.size(), hidden] for token ids that
  // already hold the special tokens. Throws ModelError for an id outside
  // the vocabulary or an input longer than MaxTokens().
  Matrix Encode(std::span<const int> ids) const;
  // Logits [rows.size(), vocab] at the given rows of hidden.
  Matrix Logits(const Matrix& hidden, std::span<const int> rows) const;
  // The input embedding [hidden] of a token id inside the vocabulary.
  std::span<const float> WordEmbedding(int id) const;

 private:
  struct Layer {
    AttentionWeights attention;
    LayerNormWeights attention_norm;
    FeedForwardWeights feed_forward;
    LayerNormWeights output_norm;
  };

  std::string folder_;
  ModelConfig config_;
  std::unique_ptr<WeightArena> weights_;  // every tensor below points into it
  EmbeddingWeights embeddings_;
  std::vector<Layer> layers_;
  MaskedLmHeadWeights head_;
  int first_position_ = 0;
};

}  // namespace model
