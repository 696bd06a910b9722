#include "model/matrix.h"

#include <cblas.h>

namespace model {

Matrix ApplyLinear(const Linear& layer, const Matrix& x) {
  assert(x.cols == layer.in);
  Matrix y(x.rows, layer.out);
  for (int r = 0; r < y.rows; ++r) {
    float* row = y.Row(r);
    for (int c = 0; c < layer.out; ++c) row[c] = layer.bias[c];
  }
  if (x.rows > 0) {
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, x.rows, layer.out, layer.in, 1.0F,
                x.values.data(), x.cols, layer.weight, layer.in, 1.0F, y.values.data(), y.cols);
  }
  return y;
}

void SetModelThreads(int threads) {
  if (threads > 0) openblas_set_num_threads(threads);
}

}  // namespace model
