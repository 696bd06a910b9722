// Progress reporting shared by the data-processing modules and the database
// component's progress events.
//
// A handler receives the object that reports (the "sender", never owned and
// never dereferenced by the reporting side) and a percentage.
#pragma once

#include <cstdint>
#include <functional>

namespace dataproc {

using ProgressCallback = std::function<void(void* sender, std::int32_t percent)>;

// Rounds to the nearest integer, ties to the even neighbour (12.5 -> 12,
// 37.5 -> 38), independent of the floating-point rounding mode.
std::int32_t RoundHalfEven(double value);

// Round(current / total * 100) with ties to even; 0 when total is 0.
std::int32_t ProgressPercent(std::int64_t current, std::int64_t total);

}  // namespace dataproc
