// Multi-head self-attention of an encoder layer over one sequence, every
// token seeing every other (no padding, no mask).
#pragma once

#include "model/matrix.h"

namespace model {

struct AttentionWeights {
  Linear query;   // [hidden, hidden]
  Linear key;     // [hidden, hidden]
  Linear value;   // [hidden, hidden]
  Linear output;  // [hidden, hidden]
  int heads = 1;  // divides hidden
};

// x [n, hidden] → [n, hidden]: for each head h of size d = hidden / heads,
// softmax(Q_h K_hᵀ / √d) V_h, the heads side by side, then the output layer.
Matrix SelfAttention(const AttentionWeights& weights, const Matrix& x);

}  // namespace model
