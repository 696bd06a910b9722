#include "model/layer_norm.h"

#include <cmath>

namespace model {

void ApplyLayerNorm(const LayerNormWeights& norm, Matrix& x) {
  assert(x.cols == norm.size);
  for (int r = 0; r < x.rows; ++r) {
    float* row = x.Row(r);
    // Mean and variance in double: rows of 768 values of either sign lose
    // digits in a float sum that the reference keeps.
    double sum = 0;
    for (int c = 0; c < x.cols; ++c) sum += row[c];
    const double mean = sum / x.cols;
    double squares = 0;
    for (int c = 0; c < x.cols; ++c) squares += (row[c] - mean) * (row[c] - mean);
    const double scale = 1.0 / std::sqrt(squares / x.cols + norm.eps);
    for (int c = 0; c < x.cols; ++c) {
      row[c] = static_cast<float>((row[c] - mean) * scale) * norm.gamma[c] + norm.beta[c];
    }
  }
}

}  // namespace model
