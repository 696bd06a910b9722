/*
 * Builds a run of copies one by one, keeping a candidate only when it is far enough from all those
 * kept before, and stores the measured differences as a triangle. SummariseDifferences reads such
 * a triangle without comparing texts again.
 */
#include "spin/distinct_copies.h"

#include "spin/copy_difference.h"
#include "spin/copy_seed.h"

namespace spin {

DistinctCopies MakeDistinctCopies(int count, double minDifference, std::uint64_t runSeed,
                                  const DrawCopy& draw, const KeepCopy& keep) {
  DistinctCopies made;
  std::vector<CopyWords> kept;
  for (int k = 1; k <= count; ++k) {
    const std::uint64_t copySeed = CopySeed(runSeed, static_cast<std::uint64_t>(k));
    bool placed = false;
    for (int j = 1; j <= kDrawsPerCopy && !placed; ++j) {
      std::string candidate = draw(j == 1 ? copySeed : CopySeed(copySeed, j));
      CopyWords words(candidate);
      std::vector<double> row;
      row.reserve(kept.size());
      for (const CopyWords& earlier : kept) {
        const double d = words.DifferenceFrom(earlier);
        // Stopping early leaves the row shorter than kept, which is how the check below recognises
        // a rejected candidate. For the first copy both are empty, so it passes at any minimum.
        if (d < minDifference) break;
        row.push_back(d);
      }
      if (row.size() != kept.size()) continue;
      // Must run before the candidate is moved from.
      keep(k, candidate);
      kept.push_back(std::move(words));
      made.copies.push_back(std::move(candidate));
      made.differences.push_back(std::move(row));
      placed = true;
    }
    if (!placed) break;
  }
  return made;
}

DifferenceSummary SummariseDifferences(const std::vector<std::vector<double>>& differences) {
  DifferenceSummary summary;
  double total = 0.0;
  for (std::size_t i = 0; i < differences.size(); ++i) {
    for (std::size_t j = 0; j < differences[i].size(); ++j) {
      const double d = differences[i][j];
      // The pairs test lets the first value replace the initial 0.0; on ties the earlier pair
      // stays.
      if (summary.pairs == 0 || d < summary.smallest) {
        summary.smallest = d;
        summary.first = static_cast<int>(j) + 1;
        summary.second = static_cast<int>(i) + 1;
      }
      total += d;
      ++summary.pairs;
    }
  }
  if (summary.pairs > 0) summary.mean = total / static_cast<double>(summary.pairs);
  return summary;
}

}  // namespace spin
