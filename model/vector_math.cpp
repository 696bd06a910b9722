/*
 * Computes activations, softmax, log-sum-exp, row normalisation and weighted row sums over float
 * arrays. Each public function runs an AVX-512 version when kVector is set and a plain loop
 * otherwise; results can differ in the last digits, since the vector side uses its own Erf and
 * Exp. The vector loops handle a row's tail through lane masks, so elements past size are neither
 * read nor written. Gelu, Softmax and NormalizeRow overwrite their input, while LogSumExp and
 * WeightedSum leave theirs alone.
 */
#include "model/vector_math.h"

// GCC 12's intrinsics start some vectors from _mm512_undefined_ps(), which
// its own warnings then call uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "model/matrix_product_kernels.h"

namespace model {
namespace {

// Tested once, at program start. The vector functions carry their own target attribute and so are
// compiled whatever the build flags; this flag keeps them from running on a processor without the
// instructions. A call made before it is set finds false and takes the plain loop.
const bool kVector = CpuHasAvx512();
const float kInvSqrt2 = static_cast<float>(1.0 / std::numbers::sqrt2);

// erf(x) = x · P(x²) / Q(x²) on [-4, 4] (±1 beyond, within float's reach),
// absolute error below 4e-7.
__attribute__((target("avx512f"))) __m512 Erf(__m512 x) {
  x = _mm512_max_ps(_mm512_min_ps(x, _mm512_set1_ps(4.0F)), _mm512_set1_ps(-4.0F));
  const __m512 x2 = _mm512_mul_ps(x, x);
  __m512 p = _mm512_set1_ps(-2.72614225801306e-10F);
  // Horner's scheme from the highest power down: each round multiplies by x² and adds the next
  // coefficient, so the last one is the constant term. Near 0 the quotient is 0.0160960 /
  // 0.0142647 ≈ 1.12838, the slope 2/√π of erf.
  for (const float c : {2.77068142495902e-08F, -2.10102402082508e-06F, -5.69250639462346e-05F,
                        -7.34990630326855e-04F, -2.95459980854025e-03F, -1.60960333262415e-02F}) {
    p = _mm512_fmadd_ps(p, x2, _mm512_set1_ps(c));
  }
  __m512 q = _mm512_set1_ps(-1.45660718464996e-05F);
  for (const float c : {-2.13374055278905e-04F, -1.68282697438203e-03F, -7.37332916720468e-03F,
                        -1.42647390514189e-02F}) {
    q = _mm512_fmadd_ps(q, x2, _mm512_set1_ps(c));
  }
  return _mm512_div_ps(_mm512_mul_ps(x, p), q);
}

// exp(x) = 2ⁿ · exp(r), n = round(x / ln 2), |r| ≤ ln 2 / 2, exp(r) by its
// Taylor series to r⁷ (relative error below 1e-8 before rounding).
__attribute__((target("avx512f"))) __m512 Exp(__m512 x) {
  // The upper limit keeps the result below float's overflow. The lower one also catches -infinity,
  // for which the reduction below would compute infinity minus infinity and give NaN.
  x = _mm512_max_ps(_mm512_min_ps(x, _mm512_set1_ps(88.0F)), _mm512_set1_ps(-103.0F));
  // For x = 1, x / ln 2 is 1.4427, so n = 1 and r = 0.30685; the result is 2 · exp(0.30685) ≈
  // 2.71828.
  const __m512 n =
      _mm512_roundscale_ps(_mm512_mul_ps(x, _mm512_set1_ps(std::numbers::log2e_v<float>)),
                           _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  // ln 2 in two parts, the first exact in float, so that r keeps its digits.
  __m512 r = _mm512_fnmadd_ps(n, _mm512_set1_ps(0.693145751953125F), x);
  r = _mm512_fnmadd_ps(n, _mm512_set1_ps(1.428606765330187e-06F), r);
  __m512 e = _mm512_set1_ps(1.0F / 5040);
  for (const float c : {1.0F / 720, 1.0F / 120, 1.0F / 24, 1.0F / 6, 0.5F, 1.0F, 1.0F}) {
    e = _mm512_fmadd_ps(e, r, _mm512_set1_ps(c));
  }
  // After the clamp n runs from -149 to 127. scalef also handles the values below -126, where 2ⁿ
  // is no longer a normal float.
  return _mm512_scalef_ps(e, n);
}

__attribute__((target("avx512f"))) void GeluAvx512(float* x, int size) {
  const __m512 half = _mm512_set1_ps(0.5F);
  const __m512 one = _mm512_set1_ps(1.0F);
  const __m512 inv_sqrt2 = _mm512_set1_ps(kInvSqrt2);
  for (int i = 0; i < size; i += 16) {
    // One bit for each lane in use. With size 20 the second round has 4 elements left, and (1 <<
    // 4) - 1 = 0xF selects just those.
    const auto mask = static_cast<__mmask16>(size - i >= 16 ? 0xFFFFU : (1U << (size - i)) - 1U);
    const __m512 v = _mm512_maskz_loadu_ps(mask, x + i);
    // The normal distribution function, (1 + erf(x / √2)) / 2. For x = 1 it is about 0.8413, which
    // is then also the result x · phi.
    const __m512 phi = _mm512_mul_ps(half, _mm512_add_ps(one, Erf(_mm512_mul_ps(v, inv_sqrt2))));
    _mm512_mask_storeu_ps(x + i, mask, _mm512_mul_ps(v, phi));
  }
}

__attribute__((target("avx512f"))) void SoftmaxAvx512(float* x, int size) {
  const auto mask_at = [size](int i) {
    return static_cast<__mmask16>(size - i >= 16 ? 0xFFFFU : (1U << (size - i)) - 1U);
  };
  __m512 top = _mm512_set1_ps(-INFINITY);
  for (int i = 0; i < size; i += 16) {
    // The mask on the maximum is needed as well as the one on the load: unused lanes load as 0,
    // which would beat the true maximum of an all-negative row.
    top = _mm512_mask_max_ps(top, mask_at(i), top, _mm512_maskz_loadu_ps(mask_at(i), x + i));
  }
  // After subtracting the maximum the largest exponential is 1, so large inputs do not overflow
  // and the sum cannot come out as 0.
  const __m512 shift = _mm512_set1_ps(_mm512_reduce_max_ps(top));
  __m512 sum = _mm512_setzero_ps();
  for (int i = 0; i < size; i += 16) {
    const __m512 e = Exp(_mm512_sub_ps(_mm512_maskz_loadu_ps(mask_at(i), x + i), shift));
    _mm512_mask_storeu_ps(x + i, mask_at(i), e);
    // Unused lanes hold exp(0 - shift), not 0, so they have to be masked out of the sum.
    sum = _mm512_mask_add_ps(sum, mask_at(i), sum, e);
  }
  const __m512 scale = _mm512_set1_ps(1.0F / _mm512_reduce_add_ps(sum));
  for (int i = 0; i < size; i += 16) {
    _mm512_mask_storeu_ps(x + i, mask_at(i),
                          _mm512_mul_ps(_mm512_maskz_loadu_ps(mask_at(i), x + i), scale));
  }
}

// Uses log Σ exp(x) = m + log Σ exp(x - m), with m the maximum. For {1000, 1000} the sum is 2 and
// the result 1000 + 0.6931, although exp(1000) itself does not fit a float.
__attribute__((target("avx512f"))) float LogSumExpAvx512(const float* x, int size) {
  const auto mask_at = [size](int i) {
    return static_cast<__mmask16>(size - i >= 16 ? 0xFFFFU : (1U << (size - i)) - 1U);
  };
  __m512 top = _mm512_set1_ps(-INFINITY);
  for (int i = 0; i < size; i += 16) {
    top = _mm512_mask_max_ps(top, mask_at(i), top, _mm512_maskz_loadu_ps(mask_at(i), x + i));
  }
  const float shift = _mm512_reduce_max_ps(top);
  const __m512 shifts = _mm512_set1_ps(shift);
  __m512 sum = _mm512_setzero_ps();
  for (int i = 0; i < size; i += 16) {
    const __m512 e = Exp(_mm512_sub_ps(_mm512_maskz_loadu_ps(mask_at(i), x + i), shifts));
    sum = _mm512_mask_add_ps(sum, mask_at(i), sum, e);
  }
  return shift + std::log(_mm512_reduce_add_ps(sum));
}

// The 16 floats of v as two vectors of 8 doubles.
__attribute__((target("avx512f"))) void Widen(__m512 v, __m512d& low, __m512d& high) {
  low = _mm512_cvtps_pd(_mm512_castps512_ps256(v));
  // The detour through doubles is for the instruction set: extracting 8 floats directly needs
  // AVX-512DQ, while the 4-double form is in the AVX-512F that this function is compiled for. The
  // casts change only the type, not the bits.
  high = _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1)));
}

// Three passes over the row: the mean, the squared deviations, then the rewrite. Sums are kept in
// double to limit rounding over long rows; gamma and beta must hold size values each.
__attribute__((target("avx512f"))) void NormalizeRowAvx512(float* x, int size, const float* gamma,
                                                           const float* beta, float eps) {
  const auto mask_at = [size](int i) {
    return static_cast<__mmask16>(size - i >= 16 ? 0xFFFFU : (1U << (size - i)) - 1U);
  };
  // Masked-off lanes load as 0 and add nothing to the sum.
  __m512d sum = _mm512_setzero_pd();
  for (int i = 0; i < size; i += 16) {
    __m512d low;
    __m512d high;
    Widen(_mm512_maskz_loadu_ps(mask_at(i), x + i), low, high);
    sum = _mm512_add_pd(sum, _mm512_add_pd(low, high));
  }
  const double mean = _mm512_reduce_add_pd(sum) / size;
  const __m512d means = _mm512_set1_pd(mean);
  // Masked-off lanes are set to the mean, so that they add nothing either.
  __m512d squares = _mm512_setzero_pd();
  for (int i = 0; i < size; i += 16) {
    __m512d low;
    __m512d high;
    Widen(_mm512_mask_loadu_ps(_mm512_set1_ps(static_cast<float>(mean)), mask_at(i), x + i), low,
          high);
    low = _mm512_sub_pd(low, means);
    high = _mm512_sub_pd(high, means);
    squares = _mm512_fmadd_pd(low, low, _mm512_fmadd_pd(high, high, squares));
  }
  // eps stands inside the root, so with a positive eps a constant row does not divide by zero: its
  // deviations are 0 and the result is beta.
  const __m512d scale = _mm512_set1_pd(1.0 / std::sqrt(_mm512_reduce_add_pd(squares) / size + eps));
  for (int i = 0; i < size; i += 16) {
    const __mmask16 mask = mask_at(i);
    __m512d low;
    __m512d high;
    Widen(_mm512_maskz_loadu_ps(mask, x + i), low, high);
    const __m256 normal_low = _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_sub_pd(low, means), scale));
    const __m256 normal_high = _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_sub_pd(high, means), scale));
    // Joins the two halves again, through doubles for the same reason as in Widen.
    const __m512 normal = _mm512_castpd_ps(_mm512_insertf64x4(
        _mm512_castpd256_pd512(_mm256_castps_pd(normal_low)), _mm256_castps_pd(normal_high), 1));
    _mm512_mask_storeu_ps(x + i, mask,
                          _mm512_fmadd_ps(normal, _mm512_maskz_loadu_ps(mask, gamma + i),
                                          _mm512_maskz_loadu_ps(mask, beta + i)));
  }
}

__attribute__((target("avx512f"))) void WeightedSumAvx512(const float* a, int n, const float* x,
                                                          int stride, float* y, int size) {
  // 64 columns at a time in four registers, every row added before a store.
  for (int c = 0; c < size; c += 64) {
    __mmask16 masks[4];
    __m512 sums[4];
    for (int v = 0; v < 4; ++v) {
      // With 40 columns the four registers see 40, 24, 8 and -8 left, giving two full masks, 0xFF
      // and 0. A zero mask makes the load and the store touch no memory.
      const int left = size - c - 16 * v;
      masks[v] = static_cast<__mmask16>(left >= 16 ? 0xFFFFU : left <= 0 ? 0U : (1U << left) - 1U);
      sums[v] = _mm512_setzero_ps();
    }
    for (int j = 0; j < n; ++j) {
      const __m512 weight = _mm512_set1_ps(a[j]);
      // stride is the distance in floats between row starts. Widening j first keeps the product
      // from overflowing int in a large matrix.
      const float* row = x + static_cast<ptrdiff_t>(j) * stride + c;
      for (int v = 0; v < 4; ++v) {
        sums[v] = _mm512_fmadd_ps(weight, _mm512_maskz_loadu_ps(masks[v], row + 16 * v), sums[v]);
      }
    }
    for (int v = 0; v < 4; ++v) _mm512_mask_storeu_ps(y + c + 16 * v, masks[v], sums[v]);
  }
}

}  // namespace

void Gelu(float* x, int size) {
  if (kVector) {
    GeluAvx512(x, size);
    return;
  }
  for (int i = 0; i < size; ++i) x[i] = 0.5F * x[i] * (1.0F + std::erf(x[i] * kInvSqrt2));
}

void Softmax(float* x, int size) {
  if (kVector) {
    SoftmaxAvx512(x, size);
    return;
  }
  // Needs at least one element, since the maximum of an empty row cannot be read.
  const float top = *std::max_element(x, x + size);
  float sum = 0;
  for (int i = 0; i < size; ++i) {
    x[i] = std::exp(x[i] - top);
    sum += x[i];
  }
  for (int i = 0; i < size; ++i) x[i] /= sum;
}

float LogSumExp(const float* x, int size) {
  if (kVector) return LogSumExpAvx512(x, size);
  const float top = *std::max_element(x, x + size);
  // Summed in double, unlike the vector version, which adds floats.
  double sum = 0;
  for (int i = 0; i < size; ++i) sum += std::exp(static_cast<double>(x[i] - top));
  return static_cast<float>(std::log(sum)) + top;
}

// Leaving eps aside, {1, 3} has mean 2 and variance 1 and becomes {-1, 1}, which is then
// multiplied by gamma and shifted by beta, element by element.
void NormalizeRow(float* x, int size, const float* gamma, const float* beta, float eps) {
  if (kVector) {
    NormalizeRowAvx512(x, size, gamma, beta, eps);
    return;
  }
  double sum = 0;
  for (int c = 0; c < size; ++c) sum += x[c];
  const double mean = sum / size;
  double squares = 0;
  for (int c = 0; c < size; ++c) squares += (x[c] - mean) * (x[c] - mean);
  const double scale = 1.0 / std::sqrt(squares / size + eps);
  for (int c = 0; c < size; ++c) {
    // Rounded to float before gamma and beta are applied, as the vector version does when it
    // narrows its halves.
    x[c] = static_cast<float>((x[c] - mean) * scale) * gamma[c] + beta[c];
  }
}

// y gets Σ a[j] · row j of x, replacing what it held; with n = 0 it is all zeros. It must not
// overlap a or x, because the plain loop clears y before reading them.
void WeightedSum(const float* a, int n, const float* x, int stride, float* y, int size) {
  if (kVector) {
    WeightedSumAvx512(a, n, x, stride, y, size);
    return;
  }
  std::fill(y, y + size, 0.0F);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < size; ++i) y[i] += a[j] * x[static_cast<ptrdiff_t>(j) * stride + i];
  }
}

}  // namespace model
