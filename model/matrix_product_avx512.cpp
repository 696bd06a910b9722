// The AVX-512 kernel of MultiplyTransposed. Each output is a dot product
// of a row of x and a row of w, both contiguous, so the weights are read in
// place:
//   1. the inner product runs over k in slabs of kSlab floats, so that a
//      block of w's rows and of x's rows stay in the first-level cache;
//   2. in a slab, each block of kBlockColumns rows of w meets every block
//      of at most kBlockRows rows of x, 24 sums of 16 lanes in registers,
//      the block of w read from memory once and then from the cache;
//   3. the lanes are summed at the end of the slab and added to y (the
//      first slab starts from the bias).
// Only this file is compiled for AVX-512 (function by function), and only
// called where the CPU has it.
// GCC 12's intrinsics start some vectors from _mm512_undefined_ps(), which
// its own warnings then call uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <utility>

#include "model/matrix_product_kernels.h"

namespace model {
namespace {

constexpr int kBlockRows = 4;
constexpr int kBlockColumns = 6;
constexpr int kSlab = 1024;

struct Tile {
  const float* x;
  int x_stride;
  const float* w;
  int w_stride;
  int k;
  float alpha;
  const float* bias;  // null: none, or a later slab
  bool add;           // y already holds the earlier slabs
  float* y;
  int y_stride;
  // The next block of w's rows, to fetch ahead (past the thread's columns
  // too: its next run of columns is often the one that follows); null: none.
  const float* next_w;
};

template <int Rows, int Columns>
__attribute__((target("avx512f"))) void RunTile(const Tile& t) {
  const float* next = t.next_w;
  __m512 sum[Rows][Columns];
#pragma GCC unroll 8
  for (int i = 0; i < Rows; ++i) {
#pragma GCC unroll 8
    for (int j = 0; j < Columns; ++j) sum[i][j] = _mm512_setzero_ps();
  }
  int p = 0;
  for (; p + 16 <= t.k; p += 16) {
    if (next != nullptr) {
#pragma GCC unroll 8
      for (int j = 0; j < kBlockColumns; ++j) {
        _mm_prefetch(reinterpret_cast<const char*>(next + j * t.w_stride + p), _MM_HINT_T1);
      }
    }
    __m512 xs[Rows];
#pragma GCC unroll 8
    for (int i = 0; i < Rows; ++i) xs[i] = _mm512_loadu_ps(t.x + i * t.x_stride + p);
#pragma GCC unroll 8
    for (int j = 0; j < Columns; ++j) {
      const __m512 ws = _mm512_loadu_ps(t.w + j * t.w_stride + p);
#pragma GCC unroll 8
      for (int i = 0; i < Rows; ++i) sum[i][j] = _mm512_fmadd_ps(xs[i], ws, sum[i][j]);
    }
  }
  if (p < t.k) {
    const auto mask = static_cast<__mmask16>((1U << (t.k - p)) - 1U);
    __m512 xs[Rows];
#pragma GCC unroll 8
    for (int i = 0; i < Rows; ++i) xs[i] = _mm512_maskz_loadu_ps(mask, t.x + i * t.x_stride + p);
#pragma GCC unroll 8
    for (int j = 0; j < Columns; ++j) {
      const __m512 ws = _mm512_maskz_loadu_ps(mask, t.w + j * t.w_stride + p);
#pragma GCC unroll 8
      for (int i = 0; i < Rows; ++i) sum[i][j] = _mm512_fmadd_ps(xs[i], ws, sum[i][j]);
    }
  }
#pragma GCC unroll 8
  for (int i = 0; i < Rows; ++i) {
    float* out = t.y + i * t.y_stride;
#pragma GCC unroll 8
    for (int j = 0; j < Columns; ++j) {
      const float value = t.alpha * _mm512_reduce_add_ps(sum[i][j]);
      if (t.add) {
        out[j] += value;
      } else {
        out[j] = t.bias != nullptr ? t.bias[j] + value : value;
      }
    }
  }
}

using TileFunction = void (*)(const Tile&);

template <int Rows, int... Columns>
constexpr auto RowOfTiles(std::integer_sequence<int, Columns...> /*unused*/) {
  return std::array<TileFunction, sizeof...(Columns)>{&RunTile<Rows, Columns + 1>...};
}

template <int... Rows>
constexpr auto TableOfTiles(std::integer_sequence<int, Rows...> /*unused*/) {
  return std::array{RowOfTiles<Rows + 1>(std::make_integer_sequence<int, kBlockColumns>())...};
}

// kTiles[r - 1][c - 1] runs a tile of r rows and c columns.
constexpr auto kTiles = TableOfTiles(std::make_integer_sequence<int, kBlockRows>());

}  // namespace

bool CpuHasAvx512() { return __builtin_cpu_supports("avx512f") != 0; }

void MultiplyTransposedAvx512(ConstMatrixView x, ConstMatrixView w, const float* bias, float alpha,
                              MatrixView y, int n_begin, int n_end) {
  const int m = x.rows;
  const int k = x.cols;
  if (m == 0 || n_begin >= n_end) return;
  // Rows in blocks of nearly equal size: 22 rows are 4 4 4 4 3 3, never
  // 4 4 4 4 4 2, whose last block would use a third of the registers.
  const int row_blocks = (m + kBlockRows - 1) / kBlockRows;
  for (int slab = 0; slab < k || slab == 0; slab += kSlab) {
    const int depth = k - slab < kSlab ? k - slab : kSlab;
    for (int n = n_begin; n < n_end; n += kBlockColumns) {
      const int columns = n_end - n < kBlockColumns ? n_end - n : kBlockColumns;
      for (int b = 0; b < row_blocks; ++b) {
        const int first = m * b / row_blocks;
        const int rows = m * (b + 1) / row_blocks - first;
        const Tile tile{x.data + static_cast<long>(first) * x.stride + slab,
                        x.stride,
                        w.data + static_cast<long>(n) * w.stride + slab,
                        w.stride,
                        depth,
                        alpha,
                        bias != nullptr ? bias + n : nullptr,
                        slab > 0,
                        y.data + static_cast<long>(first) * y.stride + n,
                        y.stride,
                        b == 0 && n + 2 * kBlockColumns <= w.rows
                            ? w.data + static_cast<long>(n + kBlockColumns) * w.stride + slab
                            : nullptr};
        kTiles[static_cast<size_t>(rows - 1)][static_cast<size_t>(columns - 1)](tile);
      }
    }
    if (k == 0) break;
  }
}

}  // namespace model
