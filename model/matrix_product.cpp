/*
 * Computes products with a transposed right-hand matrix, by the AVX-512 kernel or OpenBLAS.
 * MultiplyTransposed wraps a single product for MultiplyTransposedAll, which cuts the output
 * columns into runs that threads claim from a shared counter. MultiplyTransposedColumns skips the
 * sharing and computes its range on the caller's thread.
 */
#include "model/matrix_product.h"

#include <cblas.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <vector>

#include "model/matrix_product_kernels.h"
#include "model/model_threads.h"
#include "model/vector_math.h"

namespace model {
namespace {

std::atomic<ProductKernel> g_kernel{ProductKernel::kAuto};

ProductKernel Chosen() {
  // Initialised once, on the first product, so OpenBLAS is set to one thread before any call to it
  // from here, even when a kernel was forced.
  static const ProductKernel best = [] {
    // OpenBLAS's own threads would only wait on ours (model_threads.h).
    openblas_set_num_threads(1);
    return KernelAvailable(ProductKernel::kAvx512) ? ProductKernel::kAvx512 : ProductKernel::kBlas;
  }();
  const ProductKernel kernel = g_kernel.load(std::memory_order_relaxed);
  return kernel == ProductKernel::kAuto ? best : kernel;
}

// Threads take the columns of a product in runs of this many, a multiple
// of the AVX-512 kernel's block of weight rows (6).
constexpr int kRunColumns = 96;
// Below this many multiply-adds a product runs on one thread: waking the
// others would cost more than it saves.
constexpr double kMinParallelWork = 2e5;

}  // namespace

// Output column n depends only on row n of w, so a range of columns is a product with a range of
// w's rows.
void MultiplyTransposedBlas(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                            MatrixView y, int n_begin, int n_end) {
  const int n = n_end - n_begin;
  if (n <= 0 || x.rows == 0) return;
  // With beta 0 BLAS ignores what y held; with a bias, y is filled with it first and beta 1 adds
  // the product on top.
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

void MultiplyTransposedAll(std::span<const Product> products) {
  const auto kernel =
      Chosen() == ProductKernel::kAvx512 ? &MultiplyTransposedAvx512 : &MultiplyTransposedBlas;
  double work = 0;
  // runs[i]: the runs of columns before product i's.
  std::vector<int> runs{0};
  for (const Product& p : products) {
    assert(p.x.cols == p.w.cols && p.y.rows == p.x.rows && p.y.cols == p.w.rows);
    work += static_cast<double>(p.x.rows) * p.w.rows * p.x.cols;
    // Rounds up: 200 columns make 3 runs, of 96, 96 and 8. Two such products give runs {0, 3, 6}.
    runs.push_back(runs.back() + (p.w.rows + kRunColumns - 1) / kRunColumns);
  }
  const auto run_columns = [&](const Product& p, int begin, int end) {
    kernel(p.x, p.w, p.bias, p.alpha, p.y, begin, end);
    // Applied only to the columns just made, so threads never touch each other's part of y.
    if (p.gelu) {
      for (int r = 0; r < p.y.rows; ++r) Gelu(p.y.data + r * p.y.stride + begin, end - begin);
    }
  };
  if (work < kMinParallelWork || ModelThreads() == 1) {
    for (const Product& p : products) run_columns(p, 0, p.w.rows);
    return;
  }
  std::atomic<int> next{0};
  RunInParts([&](int /*part*/, int /*parts*/) {
    // A thread's run numbers only grow, so its product index never has to step back. With runs {0,
    // 3, 6}, run 4 is product 1 from column 96.
    size_t product = 0;
    for (int run = next.fetch_add(1); run < runs.back(); run = next.fetch_add(1)) {
      while (run >= runs[product + 1]) ++product;
      const Product& p = products[product];
      const int begin = (run - runs[product]) * kRunColumns;
      run_columns(p, begin, std::min(p.w.rows, begin + kRunColumns));
    }
  });
}

void MultiplyTransposedColumns(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                               MatrixView y, int begin, int end) {
  assert(x.cols == w.cols && y.rows == x.rows && y.cols == w.rows);
  assert(0 <= begin && begin <= end && end <= w.rows);
  if (Chosen() == ProductKernel::kAvx512) {
    MultiplyTransposedAvx512(x, w, bias, alpha, y, begin, end);
  } else {
    MultiplyTransposedBlas(x, w, bias, alpha, y, begin, end);
  }
}

void MultiplyTransposed(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                        MatrixView y) {
  // gelu keeps its default of false, so this is the plain product.
  const Product product{x, w, bias, alpha, y};
  MultiplyTransposedAll({&product, 1});
}

}  // namespace model
