#include "model/attention.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>

namespace model {

Matrix SelfAttention(const AttentionWeights& weights, const Matrix& x) {
  const int n = x.rows;
  const int hidden = x.cols;
  const int d = hidden / weights.heads;
  const Matrix q = ApplyLinear(weights.query, x);
  const Matrix k = ApplyLinear(weights.key, x);
  const Matrix v = ApplyLinear(weights.value, x);
  Matrix context(n, hidden);
  Matrix scores(n, n);
  const float scale = 1.0F / std::sqrt(static_cast<float>(d));
  for (int h = 0; h < weights.heads; ++h) {
    // scores [n, n] = Q_h K_hᵀ · scale, each head a column band of Q and K.
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, n, n, d, scale, q.values.data() + h * d,
                hidden, k.values.data() + h * d, hidden, 0.0F, scores.values.data(), n);
    for (int r = 0; r < n; ++r) {
      float* row = scores.Row(r);
      const float top = *std::max_element(row, row + n);
      float sum = 0;
      for (int c = 0; c < n; ++c) {
        row[c] = std::exp(row[c] - top);
        sum += row[c];
      }
      for (int c = 0; c < n; ++c) row[c] /= sum;
    }
    // context's band h [n, d] = scores V_h.
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, d, n, 1.0F, scores.values.data(), n,
                v.values.data() + h * d, hidden, 0.0F, context.values.data() + h * d, hidden);
  }
  return ApplyLinear(weights.output, context);
}

}  // namespace model
