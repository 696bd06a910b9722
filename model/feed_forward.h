// The position-wise feed-forward block of an encoder layer: a linear layer
// up to the intermediate size, GELU, and a linear layer back down.
#pragma once

#include "model/matrix.h"

namespace model {

struct FeedForwardWeights {
  Linear up;    // [intermediate, hidden]
  Linear down;  // [hidden, intermediate]
};

// The exact GELU, x·Φ(x) with the normal distribution's Φ (not the tanh
// approximation), over every value of x, in place.
void ApplyGelu(Matrix& x);

// x [n, hidden] → [n, hidden].
Matrix FeedForward(const FeedForwardWeights& weights, const Matrix& x);

}  // namespace model
