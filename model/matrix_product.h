// The one matrix product of the encoder: y = alpha · x · wᵀ + bias, with w
// stored a row per output as PyTorch stores a linear layer's weights, so
// that every linear layer, the attention scores and the vocabulary head read
// their weights in place, never repacked or copied.
//
// On a CPU with AVX-512 a kernel of our own runs it (chosen at run time);
// elsewhere OpenBLAS does. Either way the output columns are shared among
// the model's threads (SetModelThreads): the rows of a sentence are few
// (tens), and each thread then streams its own columns' weights once.
#pragma once

#include <span>

namespace model {

// A row-major view of rows × cols floats whose rows start stride apart.
struct ConstMatrixView {
  const float* data = nullptr;
  int rows = 0;
  int cols = 0;
  int stride = 0;
};

struct MatrixView {
  float* data = nullptr;
  int rows = 0;
  int cols = 0;
  int stride = 0;
};

// y [m, n] = alpha · x [m, k] · w [n, k]ᵀ (+ bias [n] when not null).
// y must not overlap x or w.
void MultiplyTransposed(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                        MatrixView y);

// One product of MultiplyTransposedAll.
struct Product {
  ConstMatrixView x;
  ConstMatrixView w;
  const float* bias = nullptr;
  float alpha = 1.0F;
  MatrixView y;
  bool gelu = false;  // y = GELU(y) after the product, by the thread that made each column
};

// Several products at once (the query, key and value of one input), their
// columns handed out to the model's threads in runs of a few dozen as each
// thread comes for more, so that a thread the system holds back leaves its
// share to the others.
void MultiplyTransposedAll(std::span<const Product> products);

// The columns [begin, end) of MultiplyTransposed's y, on the calling thread
// only: for work that is already shared among the threads in other ways.
void MultiplyTransposedColumns(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                               MatrixView y, int begin, int end);

// The kernels MultiplyTransposed may choose from; kAuto takes the fastest
// this CPU runs. Tests set the others to compare them.
enum class ProductKernel { kAuto, kBlas, kAvx512 };
// Whether this CPU runs the kernel (kAuto and kBlas always).
bool KernelAvailable(ProductKernel kernel);
// Not thread-safe against products running at the same time.
void UseProductKernel(ProductKernel kernel);

}  // namespace model
