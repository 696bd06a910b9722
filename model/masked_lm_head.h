// The masked-language-model head: a linear transform, GELU, layer norm,
// and the decoder onto the vocabulary (tied to the word embeddings in every
// model we run) with its own bias.
#pragma once

#include "model/layer_norm.h"
#include "model/matrix.h"

namespace model {

struct MaskedLmHeadWeights {
  Linear transform;  // [hidden, hidden]
  LayerNormWeights norm;
  Linear decoder;  // [vocab, hidden]
};

// hidden states [k, hidden] → logits [k, vocab].
Matrix MaskedLmLogits(const MaskedLmHeadWeights& weights, const Matrix& hidden);

}  // namespace model
