#include "model/feed_forward.h"

#include "model/vector_math.h"

namespace model {

void ApplyGelu(Matrix& x) { Gelu(x.values.data(), static_cast<int>(x.values.size())); }

Matrix FeedForward(const FeedForwardWeights& weights, const Matrix& x) {
  Matrix inner = ApplyLinear(weights.up, x);
  ApplyGelu(inner);
  return ApplyLinear(weights.down, inner);
}

}  // namespace model
