/*
 * Runs the block as two products, with GELU requested inside the first, so inner is already
 * activated when the second reads it.
 */
#include "model/feed_forward.h"

#include "model/matrix_product.h"
#include "model/vector_math.h"

namespace model {

void ApplyGelu(Matrix& x) { Gelu(x.values.data(), static_cast<int>(x.values.size())); }

Matrix FeedForward(const FeedForwardWeights& weights, const Matrix& x) {
  // Sized before the product, which writes its result through inner's raw pointer.
  Matrix inner(x.rows, weights.up.out);
  const Product up{{x.values.data(), x.rows, x.cols, x.cols},
                   {weights.up.weight, weights.up.out, weights.up.in, weights.up.in},
                   weights.up.bias,
                   1.0F,
                   {inner.values.data(), inner.rows, inner.cols, inner.cols},
                   /*gelu=*/true};
  MultiplyTransposedAll({&up, 1});
  return ApplyLinear(weights.down, inner);
}

}  // namespace model
