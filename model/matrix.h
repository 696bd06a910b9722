// The tensors of the encoder: a row-major matrix of F32 values that owns
// them, and a linear layer's weights, which point into the model's mapped
// file (or its widened copy) and are owned by the MaskedLanguageModel.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace model {

struct Matrix {
  Matrix() = default;
  Matrix(int rows, int cols)
      : rows(rows), cols(cols), values(static_cast<size_t>(rows) * static_cast<size_t>(cols)) {}

  float* Row(int r) {
    assert(r >= 0 && r < rows);
    return values.data() + static_cast<size_t>(r) * static_cast<size_t>(cols);
  }
  const float* Row(int r) const {
    assert(r >= 0 && r < rows);
    return values.data() + static_cast<size_t>(r) * static_cast<size_t>(cols);
  }

  int rows = 0;
  int cols = 0;
  std::vector<float> values;
};

// y = x Wᵀ + b, with W [out, in] as PyTorch stores it and b [out].
struct Linear {
  const float* weight = nullptr;
  const float* bias = nullptr;
  int in = 0;
  int out = 0;
};

// x [n, in] → [n, out].
Matrix ApplyLinear(const Linear& layer, const Matrix& x);

}  // namespace model
