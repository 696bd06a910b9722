// Layer normalisation over each row: (x - mean) / sqrt(variance + eps),
// scaled by gamma and shifted by beta, as BERT and its kin apply it after
// the embeddings, after each residual addition and in the head.
#pragma once

#include "model/matrix.h"

namespace model {

struct LayerNormWeights {
  const float* gamma = nullptr;  // [size]
  const float* beta = nullptr;   // [size]
  int size = 0;
  float eps = 1e-12F;
};

// x [n, size], in place.
void ApplyLayerNorm(const LayerNormWeights& norm, Matrix& x);

}  // namespace model
