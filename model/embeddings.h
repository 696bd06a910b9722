// The input of the encoder: each token's word embedding plus the embedding
// of its position (and of its token type, 0 for a single sentence, where
// the model has types), layer-normalised.
#pragma once

#include <span>

#include "model/layer_norm.h"
#include "model/matrix.h"

namespace model {

struct EmbeddingWeights {
  const float* words = nullptr;      // [vocab, hidden]
  const float* positions = nullptr;  // [max_positions, hidden]
  const float* type0 = nullptr;      // [hidden], the first token type's row; null: none
  LayerNormWeights norm;
  int hidden = 0;
};

// ids [n] and positions [n], both checked by the caller against the
// tables' sizes → [n, hidden].
Matrix Embed(const EmbeddingWeights& weights, std::span<const int> ids,
             std::span<const int> positions);

}  // namespace model
