/*
 * Normalises a matrix in place, one row at a time, its width asserted to match the weights.
 */
#include "model/layer_norm.h"

#include "model/vector_math.h"

namespace model {

void ApplyLayerNorm(const LayerNormWeights& norm, Matrix& x) {
  assert(x.cols == norm.size);
  for (int r = 0; r < x.rows; ++r) NormalizeRow(x.Row(r), x.cols, norm.gamma, norm.beta, norm.eps);
}

}  // namespace model
