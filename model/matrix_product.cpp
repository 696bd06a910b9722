#include "model/matrix_product.h"

#include <cblas.h>

#include <algorithm>
#include <atomic>
#include <cassert>

#include "model/matrix_product_kernels.h"
#include "model/model_threads.h"

namespace model {
namespace {

std::atomic<ProductKernel> g_kernel{ProductKernel::kAuto};

ProductKernel Chosen() {
  static const ProductKernel best = [] {
    // OpenBLAS's own threads would only wait on ours (model_threads.h).
    openblas_set_num_threads(1);
    return KernelAvailable(ProductKernel::kAvx512) ? ProductKernel::kAvx512 : ProductKernel::kBlas;
  }();
  const ProductKernel kernel = g_kernel.load(std::memory_order_relaxed);
  return kernel == ProductKernel::kAuto ? best : kernel;
}

// A thread's share of the columns is a multiple of this (the AVX-512
// kernel's block of weight rows), so that no block is cut in two.
constexpr int kColumnGrain = 6;
// Below this many multiply-adds a product runs on one thread: waking the
// others would cost more than it saves.
constexpr double kMinParallelWork = 2e5;

}  // namespace

void MultiplyTransposedBlas(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                            MatrixView y, int n_begin, int n_end) {
  const int n = n_end - n_begin;
  if (n <= 0 || x.rows == 0) return;
  float beta = 0.0F;
  if (bias != nullptr) {
    for (int r = 0; r < y.rows; ++r)
      std::copy_n(bias + n_begin, n, y.data + r * y.stride + n_begin);
    beta = 1.0F;
  }
  cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, x.rows, n, x.cols, alpha, x.data, x.stride,
              w.data + static_cast<long>(n_begin) * w.stride, w.stride, beta, y.data + n_begin,
              y.stride);
}

bool KernelAvailable(ProductKernel kernel) {
  return kernel != ProductKernel::kAvx512 || CpuHasAvx512();
}

void UseProductKernel(ProductKernel kernel) { g_kernel.store(kernel, std::memory_order_relaxed); }

void MultiplyTransposedPart(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                            MatrixView y, int part, int parts) {
  assert(x.cols == w.cols && y.rows == x.rows && y.cols == w.rows);
  const int n = w.rows;
  const int blocks = (n + kColumnGrain - 1) / kColumnGrain;
  const int begin = std::min(n, blocks * part / parts * kColumnGrain);
  const int end = std::min(n, blocks * (part + 1) / parts * kColumnGrain);
  if (Chosen() == ProductKernel::kAvx512) {
    MultiplyTransposedAvx512(x, w, bias, alpha, y, begin, end);
  } else {
    MultiplyTransposedBlas(x, w, bias, alpha, y, begin, end);
  }
}

void MultiplyTransposed(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                        MatrixView y) {
  const double work = static_cast<double>(x.rows) * w.rows * x.cols;
  if (work < kMinParallelWork) {
    MultiplyTransposedPart(x, w, bias, alpha, y, 0, 1);
    return;
  }
  RunInParts(
      [&](int part, int parts) { MultiplyTransposedPart(x, w, bias, alpha, y, part, parts); });
}

}  // namespace model
