#include "model/attention.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

#include "model/matrix_product.h"
#include "model/model_threads.h"
#include "model/vector_math.h"

namespace model {
namespace {

ConstMatrixView View(const Matrix& m) { return {m.values.data(), m.rows, m.cols, m.cols}; }
MatrixView View(Matrix& m) { return {m.values.data(), m.rows, m.cols, m.cols}; }

}  // namespace

Matrix SelfAttention(const AttentionWeights& weights, const Matrix& x) {
  const int n = x.rows;
  const int hidden = x.cols;
  const int d = hidden / weights.heads;
  Matrix q(n, hidden);
  Matrix k(n, hidden);
  Matrix v(n, hidden);
  const auto product = [&](const Linear& layer, Matrix& out) {
    return Product{
        View(x), {layer.weight, layer.out, layer.in, layer.in}, layer.bias, 1.0F, View(out)};
  };
  const std::array products{product(weights.query, q), product(weights.key, k),
                            product(weights.value, v)};
  MultiplyTransposedAll(products);
  Matrix context(n, hidden);
  const float scale = 1.0F / std::sqrt(static_cast<float>(d));
  // The heads, handed out to the threads one at a time.
  std::atomic<int> next{0};
  RunInParts([&](int /*part*/, int /*parts*/) {
    std::vector<float> scores(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int h = next.fetch_add(1); h < weights.heads; h = next.fetch_add(1)) {
      // scores [n, n] = Q_h K_hᵀ · scale, each head a column band of Q and K.
      MultiplyTransposedColumns({q.values.data() + h * d, n, d, hidden},
                                {k.values.data() + h * d, n, d, hidden}, nullptr, scale,
                                {scores.data(), n, n, n}, 0, n);
      for (int r = 0; r < n; ++r) Softmax(scores.data() + static_cast<size_t>(r) * n, n);
      // context's band h [n, d] = scores V_h.
      for (int r = 0; r < n; ++r) {
        WeightedSum(scores.data() + static_cast<size_t>(r) * n, n, v.values.data() + h * d, hidden,
                    context.Row(r) + h * d, d);
      }
    }
  });
  return ApplyLinear(weights.output, context);
}

}  // namespace model
