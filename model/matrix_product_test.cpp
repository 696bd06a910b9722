// The matrix product and the element-wise loops of the encoder against
// plain double-precision loops, on shapes that end inside a vector, a block
// and a slab, with every kernel this CPU runs, on one thread and on two.
#include "model/matrix_product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/model_threads.h"
#include "model/vector_math.h"

namespace model {
namespace {

struct Shape {
  int m;
  int n;
  int k;
};

std::vector<float> Random(size_t count, std::mt19937& random) {
  std::uniform_real_distribution<float> value(-1.0F, 1.0F);
  std::vector<float> v(count);
  for (float& x : v) x = value(random);
  return v;
}

class MatrixProduct : public testing::TestWithParam<ProductKernel> {
 protected:
  void SetUp() override {
    if (!KernelAvailable(GetParam())) GTEST_SKIP() << "this CPU lacks the kernel";
    UseProductKernel(GetParam());
  }
  void TearDown() override {
    UseProductKernel(ProductKernel::kAuto);
    SetModelThreads(1);
  }
};

TEST_P(MatrixProduct, MatchesPlainLoops) {
  std::mt19937 random(7);
  // k: below a vector, a vector and one more, a slab and a few more;
  // n and m: below, at and past the kernel's blocks; strides wider than
  // the rows, as the attention's heads read them.
  const std::vector<Shape> shapes = {{1, 1, 1},    {3, 5, 15},    {4, 6, 16},   {5, 7, 17},
                                     {9, 13, 33},  {22, 64, 64},  {2, 3, 1030}, {30, 97, 768},
                                     {7, 800, 40}, {40, 300, 200}};
  for (const int threads : {1, 2}) {
    SetModelThreads(threads);
    for (const Shape& s : shapes) {
      for (const bool with_bias : {false, true}) {
        const int x_stride = s.k + 3;
        const int w_stride = s.k + 5;
        const int y_stride = s.n + 2;
        const std::vector<float> x = Random(static_cast<size_t>(s.m) * x_stride, random);
        const std::vector<float> w = Random(static_cast<size_t>(s.n) * w_stride, random);
        const std::vector<float> bias = Random(static_cast<size_t>(s.n), random);
        // The gaps between rows of y are left as they were.
        std::vector<float> y(static_cast<size_t>(s.m) * y_stride, 42.0F);
        const float alpha = 0.125F;
        MultiplyTransposed({x.data(), s.m, s.k, x_stride}, {w.data(), s.n, s.k, w_stride},
                           with_bias ? bias.data() : nullptr, alpha,
                           {y.data(), s.m, s.n, y_stride});
        double worst = 0;
        for (int i = 0; i < s.m; ++i) {
          for (int j = 0; j < s.n; ++j) {
            double dot = 0;
            for (int p = 0; p < s.k; ++p) {
              dot += static_cast<double>(x[i * x_stride + p]) * w[j * w_stride + p];
            }
            const double expected = alpha * dot + (with_bias ? bias[j] : 0.0);
            worst = std::max(worst, std::abs(y[i * y_stride + j] - expected));
          }
          for (int j = s.n; j < y_stride; ++j) EXPECT_EQ(y[i * y_stride + j], 42.0F);
        }
        EXPECT_LE(worst, 1e-5 * std::sqrt(s.k)) << s.m << "×" << s.n << "×" << s.k << ", "
                                                << threads << " thread(s), bias " << with_bias;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, MatrixProduct,
                         testing::Values(ProductKernel::kBlas, ProductKernel::kAvx512),
                         [](const auto& info) {
                           return info.param == ProductKernel::kBlas ? "Blas" : "Avx512";
                         });

TEST(VectorMath, ElementWiseLoopsMatchDoubleArithmetic) {
  std::mt19937 random(11);
  for (const int size : {1, 15, 16, 17, 100}) {
    std::vector<float> x = Random(static_cast<size_t>(size), random);
    for (float& v : x) v *= 8;   // past erf's and exp's flat ends
    if (size > 1) x[0] = -1e4F;  // a score that rounds to no weight at all
    std::vector<float> gelu = x;
    Gelu(gelu.data(), size);
    std::vector<float> soft = x;
    Softmax(soft.data(), size);
    // Rows x, 2x and -x, stride apart, weighted 0.5, 0.25 and -0.25: 1.25x.
    const int stride = size + 3;
    std::vector<float> rows(static_cast<size_t>(3 * stride), 9.0F);
    for (int i = 0; i < size; ++i) {
      rows[static_cast<size_t>(i)] = x[static_cast<size_t>(i)];
      rows[static_cast<size_t>(stride + i)] = 2 * x[static_cast<size_t>(i)];
      rows[static_cast<size_t>(2 * stride + i)] = -x[static_cast<size_t>(i)];
    }
    const float weights[] = {0.5F, 0.25F, -0.25F};
    std::vector<float> sum(x.size() + 1, 7.0F);
    WeightedSum(weights, 3, rows.data(), stride, sum.data(), size);
    EXPECT_EQ(sum[x.size()], 7.0F);  // nothing written past the end
    double top = x[0];
    for (const float v : x) top = std::max<double>(top, v);
    double total = 0;
    for (const float v : x) total += std::exp(v - top);
    for (int i = 0; i < size; ++i) {
      const double v = x[static_cast<size_t>(i)];
      EXPECT_NEAR(gelu[static_cast<size_t>(i)], 0.5 * v * (1 + std::erf(v / std::sqrt(2.0))),
                  1e-5 * std::max(1.0, std::abs(v)))
          << v;
      EXPECT_NEAR(soft[static_cast<size_t>(i)], std::exp(v - top) / total, 1e-6) << v;
      EXPECT_FLOAT_EQ(sum[static_cast<size_t>(i)], static_cast<float>(1.25 * v));
    }
    EXPECT_NEAR(LogSumExp(x.data(), size), top + std::log(total), 1e-5 * std::abs(top));
    // A row far from 0 on a small spread, where a float mean loses digits.
    std::vector<float> row(x.size());
    for (size_t i = 0; i < x.size(); ++i) row[i] = 1000.0F + x[i] / 8;
    const std::vector<float> gamma = Random(x.size(), random);
    const std::vector<float> beta = Random(x.size(), random);
    std::vector<float> normal = row;
    NormalizeRow(normal.data(), size, gamma.data(), beta.data(), 1e-12F);
    double mean = 0;
    for (const float v : row) mean += v;
    mean /= size;
    double variance = 0;
    for (const float v : row) variance += (v - mean) * (v - mean);
    variance /= size;
    for (size_t i = 0; i < row.size(); ++i) {
      const double expected =
          size == 1 ? beta[i] : (row[i] - mean) / std::sqrt(variance + 1e-12) * gamma[i] + beta[i];
      EXPECT_NEAR(normal[i], expected, 1e-3) << size;
    }
  }
}

}  // namespace
}  // namespace model
