#include "spin/distinct_copies.h"

#include <vector>

#include "spin/copy_difference.h"
#include "spin/copy_seed.h"
#include "spin/kept_copy_sets.h"

namespace spin {

DistinctCopies MakeDistinctCopies(int count, double minDifference, std::uint64_t runSeed,
                                  const DrawCopy& draw, const KeepCopy& keep) {
  DistinctCopies made;
  DifferenceSummary& summary = made.summary;
  double total = 0.0;
  KeptCopySets kept;
  std::vector<std::uint32_t> shared;  // the candidate's shared counts with kept copies 1, 2, ...
  for (int k = 1; k <= count; ++k) {
    const std::uint64_t copySeed = CopySeed(runSeed, static_cast<std::uint64_t>(k));
    bool placed = false;
    for (int j = 1; j <= kDrawsPerCopy && !placed; ++j) {
      const std::string candidate = draw(j == 1 ? copySeed : CopySeed(copySeed, j));
      kept.SetCandidate(GramHashes(candidate));
      kept.SharedCounts(shared);
      // One pass over the row: the check, its smallest entry and its sum (in
      // four running parts, so that the additions need not wait on each other).
      bool farEnough = true;
      double rowSmallest = 2.0;
      std::size_t rowFirst = 0;
      double parts[4] = {0.0, 0.0, 0.0, 0.0};
      for (std::size_t i = 0; i < shared.size(); ++i) {
        const double d = SetDifference(kept.CandidateSize(), kept.SizeOf(i), shared[i]);
        farEnough &= d >= minDifference;
        if (d < rowSmallest) rowSmallest = d, rowFirst = i;
        parts[i % 4] += d;
      }
      if (!farEnough) continue;
      keep(k, candidate);
      kept.KeepCandidate();
      if (!shared.empty()) {
        if (summary.pairs == 0 || rowSmallest < summary.smallest) {
          summary.smallest = rowSmallest;
          summary.first = static_cast<int>(rowFirst) + 1;
          summary.second = k;
        }
        total += (parts[0] + parts[1]) + (parts[2] + parts[3]);
        summary.pairs += shared.size();
      }
      made.made = k;
      placed = true;
    }
    if (!placed) break;
  }
  if (summary.pairs > 0) summary.mean = total / static_cast<double>(summary.pairs);
  return made;
}

}  // namespace spin
