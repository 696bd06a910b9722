// The kernels behind MultiplyTransposed, each computing the columns
// [n_begin, n_end) of y = alpha · x · wᵀ + bias on the calling thread.
#pragma once

#include "model/matrix_product.h"

namespace model {

void MultiplyTransposedBlas(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                            MatrixView y, int n_begin, int n_end);

// Only on a CPU with AVX-512F.
void MultiplyTransposedAvx512(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                              MatrixView y, int n_begin, int n_end);
bool CpuHasAvx512();

}  // namespace model
