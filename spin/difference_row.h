// What one candidate's row of shared counts (kept_copy_sets.h) says: whether
// the candidate is at least the minimum difference from every kept copy, the
// smallest difference in the row, where it first occurs, and the row's sum.
//
// Every difference is SetDifference's, computed the same way (so a decision
// and the smallest value are exactly those of comparing pair by pair); only
// the order in which the sum adds them up differs. On processors with
// AVX-512 eight pairs are worked at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace spin {

struct DifferenceRow {
  bool farEnough = true;  // every difference >= the minimum
  double smallest = 2.0;  // 2 for an empty row
  std::size_t first = 0;  // the first entry with the smallest difference
  double sum = 0.0;
};

// The row of a candidate of `candidateSize` entries against sets of sizes
// sizes[i] sharing shared[i] entries with it, i < count. The smallest
// difference and its place are found only when the candidate is far enough
// and they are below `smallestToBeat` (else `smallest` and `first` are left
// as they start).
DifferenceRow ReadDifferenceRow(std::size_t candidateSize, const std::uint32_t* sizes,
                                const std::uint32_t* shared, std::size_t count,
                                double minDifference, double smallestToBeat);

}  // namespace spin
