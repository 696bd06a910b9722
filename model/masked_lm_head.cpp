/*
 * Turns hidden states into vocabulary logits: transform, GELU and norm in sequence, then the
 * decoder.
 */
#include "model/masked_lm_head.h"

#include "model/feed_forward.h"

namespace model {

Matrix MaskedLmLogits(const MaskedLmHeadWeights& weights, const Matrix& hidden) {
  Matrix x = ApplyLinear(weights.transform, hidden);
  ApplyGelu(x);
  ApplyLayerNorm(weights.norm, x);
  return ApplyLinear(weights.decoder, x);
}

}  // namespace model
