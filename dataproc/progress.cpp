/*
 * Computes whole percentages in double arithmetic, rounding by floor and remainder.
 */
#include "dataproc/progress.h"

#include <cmath>

namespace dataproc {

std::int32_t RoundHalfEven(double value) {
  double whole = std::floor(value);
  const double fraction = value - whole;
  // fmod gives -1 for negative odd numbers, hence the test against 0: -2.5 has floor -3 and
  // becomes -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<std::int32_t>(whole);
}

std::int32_t ProgressPercent(std::int64_t current, std::int64_t total) {
  if (total == 0) return 0;
  // No clamping: 3 of 2 gives 150.
  return RoundHalfEven(static_cast<double>(current) / static_cast<double>(total) * 100.0);
}

}  // namespace dataproc
