/*
 * Runs a linear layer as one matrix product into a new matrix; rows are contiguous, so each stride
 * equals the width.
 */
#include "model/matrix.h"

#include "model/matrix_product.h"

namespace model {

Matrix ApplyLinear(const Linear& layer, const Matrix& x) {
  assert(x.cols == layer.in);
  Matrix y(x.rows, layer.out);
  MultiplyTransposed({x.values.data(), x.rows, x.cols, x.cols},
                     {layer.weight, layer.out, layer.in, layer.in}, layer.bias, 1.0F,
                     {y.values.data(), y.rows, y.cols, y.cols});
  return y;
}

}  // namespace model
