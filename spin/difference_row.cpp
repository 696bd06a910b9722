#include "spin/difference_row.h"

#include "spin/copy_difference.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace spin {

namespace {

// The first place of `smallest` in the row, which is known to hold it.
std::size_t FirstPlaceOf(double smallest, std::size_t candidateSize, const std::uint32_t* sizes,
                         const std::uint32_t* shared, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (SetDifference(candidateSize, sizes[i], shared[i]) == smallest) return i;
  }
  return count;
}

using ReadRow = DifferenceRow (*)(std::size_t candidateSize, const std::uint32_t* sizes,
                                  const std::uint32_t* shared, std::size_t count,
                                  double minDifference);

// The check, the smallest difference (without its place) and the sum, one
// pair at a time; stops at the first pair that is too close.
DifferenceRow ReadRowPlain(std::size_t candidateSize, const std::uint32_t* sizes,
                           const std::uint32_t* shared, std::size_t count, double minDifference) {
  DifferenceRow row;
  // Four running parts, so that the additions need not wait on each other.
  double parts[4] = {0.0, 0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < count; ++i) {
    const double d = SetDifference(candidateSize, sizes[i], shared[i]);
    if (!(d >= minDifference)) {
      row.farEnough = false;
      return row;
    }
    if (d < row.smallest) row.smallest = d;
    parts[i % 4] += d;
  }
  row.sum = (parts[0] + parts[1]) + (parts[2] + parts[3]);
  return row;
}

#if defined(__x86_64__)
// The same, eight pairs at a time: 1 - s / (a + b - s) in the same double
// operations as SetDifference, 0 where a + b - s is 0 (then a = b = 0).
// Not instrumented by AddressSanitizer: its stack of returned frames holds
// locals 32-byte aligned, and GCC 12 spills the 64-byte vectors with
// aligned stores, which then fault.
__attribute__((target("avx512f"), no_sanitize_address)) DifferenceRow ReadRowWide(
    std::size_t candidateSize, const std::uint32_t* sizes, const std::uint32_t* shared,
    std::size_t count, double minDifference) {
  const __m256i a = _mm256_set1_epi32(static_cast<int>(candidateSize));
  const __m512d one = _mm512_set1_pd(1.0);
  const __m512d zero = _mm512_setzero_pd();
  const __m512d least = _mm512_set1_pd(minDifference);
  __m512d smallest = _mm512_set1_pd(2.0);
  __m512d sum = zero;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sizes + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shared + i));
    const __m512d united =
        _mm512_maskz_cvtepu32_pd(0xff, _mm256_sub_epi32(_mm256_add_epi32(a, b), s));
    const __m512d d = _mm512_mask_blend_pd(
        _mm512_cmp_pd_mask(united, zero, _CMP_EQ_OQ),
        _mm512_sub_pd(one, _mm512_div_pd(_mm512_maskz_cvtepu32_pd(0xff, s), united)), zero);
    if (_mm512_cmp_pd_mask(d, least, _CMP_NGE_UQ) != 0) return DifferenceRow{false, 2.0, 0, 0.0};
    smallest = _mm512_maskz_min_pd(0xff, smallest, d);
    sum = _mm512_add_pd(sum, d);
  }
  // Folded through memory, and masked forms above: the plain forms and the
  // folding intrinsics trip GCC 12's uninitialised-value warning inside its
  // own header.
  double lanes[8];
  double least8[8];
  _mm512_storeu_pd(lanes, sum);
  _mm512_storeu_pd(least8, smallest);
  DifferenceRow row = ReadRowPlain(candidateSize, sizes + i, shared + i, count - i, minDifference);
  if (!row.farEnough) return row;
  for (int k = 0; k < 8; ++k) {
    row.sum += lanes[k];
    if (least8[k] < row.smallest) row.smallest = least8[k];
  }
  return row;
}

ReadRow ChooseReadRow() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") ? ReadRowWide : ReadRowPlain;
}
#else
ReadRow ChooseReadRow() { return ReadRowPlain; }
#endif

}  // namespace

DifferenceRow ReadDifferenceRow(std::size_t candidateSize, const std::uint32_t* sizes,
                                const std::uint32_t* shared, std::size_t count,
                                double minDifference, double smallestToBeat) {
  static const ReadRow read = ChooseReadRow();
  DifferenceRow row = read(candidateSize, sizes, shared, count, minDifference);
  if (!row.farEnough || count == 0 || !(row.smallest < smallestToBeat)) {
    row.smallest = 2.0;
    return row;
  }
  row.first = FirstPlaceOf(row.smallest, candidateSize, sizes, shared, count);
  return row;
}

}  // namespace spin
