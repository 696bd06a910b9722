// The one matrix product of the encoder: y = alpha · x · wᵀ + bias, with w
// stored a row per output as PyTorch stores a linear layer's weights, so
// that every linear layer, the attention scores and the vocabulary head read
// their weights in place, never repacked or copied.
//
// On a CPU with AVX-512 a kernel of our own runs it (chosen at run time);
// elsewhere OpenBLAS does. Either way the output columns are shared among
// the model's threads (SetModelThreads): the rows of a sentence are few
// (tens), and each thread then streams its own part of the weights once.
#pragma once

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

// The same for the share of y's columns of part [0, parts), on the calling
// thread: several products of one input then go to the threads at once
// (RunInParts), each thread taking its share of every one.
void MultiplyTransposedPart(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                            MatrixView y, int part, int parts);

// The kernels MultiplyTransposed may choose from; kAuto takes the fastest
// this CPU runs. Tests set the others to compare them.
enum class ProductKernel { kAuto, kBlas, kAvx512 };
// Whether this CPU runs the kernel (kAuto and kBlas always).
bool KernelAvailable(ProductKernel kernel);
// Not thread-safe against products running at the same time.
void UseProductKernel(ProductKernel kernel);

}  // namespace model
