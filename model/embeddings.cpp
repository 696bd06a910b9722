/*
 * Sums table rows for each token, then normalises the result in place.
 */
#include "model/embeddings.h"

namespace model {

Matrix Embed(const EmbeddingWeights& weights, std::span<const int> ids,
             std::span<const int> positions) {
  assert(ids.size() == positions.size());
  const auto hidden = static_cast<size_t>(weights.hidden);
  Matrix x(static_cast<int>(ids.size()), weights.hidden);
  for (int t = 0; t < x.rows; ++t) {
    // Rows lie end to end, so an id is an offset in steps of hidden: id 3 with hidden 4 reads
    // floats 12 to 15.
    const float* word = weights.words + static_cast<size_t>(ids[t]) * hidden;
    const float* position = weights.positions + static_cast<size_t>(positions[t]) * hidden;
    float* row = x.Row(t);
    for (size_t c = 0; c < hidden; ++c) {
      row[c] = word[c] + position[c] + (weights.type0 != nullptr ? weights.type0[c] : 0.0F);
    }
  }
  ApplyLayerNorm(weights.norm, x);
  return x;
}

}  // namespace model
