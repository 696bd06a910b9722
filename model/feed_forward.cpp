#include "model/feed_forward.h"

#include <cmath>
#include <numbers>

namespace model {

void ApplyGelu(Matrix& x) {
  const float inv_sqrt2 = static_cast<float>(1.0 / std::numbers::sqrt2);
  for (float& v : x.values) v = 0.5F * v * (1.0F + std::erf(v * inv_sqrt2));
}

Matrix FeedForward(const FeedForwardWeights& weights, const Matrix& x) {
  Matrix inner = ApplyLinear(weights.up, x);
  ApplyGelu(inner);
  return ApplyLinear(weights.down, inner);
}

}  // namespace model
