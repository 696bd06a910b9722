/*
 * Draws copies one after another and keeps each only if it differs enough from all those kept
 * before it. A candidate's text becomes a numbered set, is counted against the kept sets, and
 * ReadDifferenceRow turns the counts into a verdict and figures for the summary. A candidate that
 * is too close is drawn again from another seed, and the run ends at the first copy that uses up
 * its draws. Once many copies are kept, first candidates are drawn and counted ahead in batches.
 */
#include "spin/distinct_copies.h"

#include <algorithm>
#include <vector>

#include "spin/copy_difference.h"
#include "spin/copy_seed.h"
#include "spin/difference_row.h"
#include "spin/kept_copy_sets.h"

namespace spin {

namespace {

// From this many kept copies on, the first candidates of the next
// KeptCopySets::kMaxBatch copies are drawn together and counted in one pass.
constexpr std::size_t kBatchFrom = 256;

struct Candidate {
  std::string copy;
  NumberedSet set;
  std::vector<std::uint32_t> shared;  // with kept copies 1, 2, ...
};

}  // namespace

DistinctCopies MakeDistinctCopies(int count, double minDifference, std::uint64_t runSeed,
                                  const DrawCopy& draw, const KeepCopy& keep) {
  DistinctCopies made;
  DifferenceSummary& summary = made.summary;
  double total = 0.0;
  KeptCopySets kept;
  // The first candidates of copies batchFirst, batchFirst + 1, ..., counted
  // against the first batchCounted kept copies.
  std::vector<Candidate> batch(KeptCopySets::kMaxBatch);
  std::size_t batchSize = 0;
  int batchFirst = 0;
  std::size_t batchCounted = 0;
  Candidate redrawn;
  for (int k = 1; k <= count; ++k) {
    const std::uint64_t copySeed = CopySeed(runSeed, static_cast<std::uint64_t>(k));
    bool placed = false;
    for (int j = 1; j <= kDrawsPerCopy && !placed; ++j) {
      Candidate* candidate = &redrawn;
      std::size_t counted = 0;  // kept copies it is already counted against
      if (j == 1) {
        // The batch is used up once k passes its last copy; the initial zeros make k = 1 fill it.
        if (k >= batchFirst + static_cast<int>(batchSize)) {
          batchFirst = k;
          batchSize = kept.Count() < kBatchFrom
                          ? 1
                          : std::min<std::size_t>(KeptCopySets::kMaxBatch,
                                                  static_cast<std::size_t>(count - k + 1));
          NumberedSet* sets[KeptCopySets::kMaxBatch];
          std::uint32_t* rows[KeptCopySets::kMaxBatch];
          for (std::size_t b = 0; b < batchSize; ++b) {
            Candidate& first = batch[b];
            // This is the seed copy k + b would get in its own turn, so drawing ahead gives the
            // same text as long as draw depends on the seed alone.
            first.copy = draw(CopySeed(runSeed, static_cast<std::uint64_t>(k) + b));
            kept.Number(GramHashes(first.copy), first.set);
            first.shared.resize(kept.Count());
            sets[b] = &first.set;
            rows[b] = first.shared.data();
          }
          kept.SharedCounts(sets, batchSize, 0, rows);
          batchCounted = kept.Count();
        }
        candidate = &batch[static_cast<std::size_t>(k - batchFirst)];
        counted = batchCounted;
      } else {
        candidate->copy = draw(CopySeed(copySeed, j));
        kept.Number(GramHashes(candidate->copy), candidate->set);
      }
      // Counts made under the old numbering no longer apply, so the set is numbered again and
      // counted from the first kept copy.
      if (candidate->set.layout != kept.Layout()) {  // kept copies were renumbered since
        kept.Number(GramHashes(candidate->copy), candidate->set);
        counted = 0;
      }
      // The kept copies it has not been counted against yet.
      candidate->shared.resize(kept.Count());
      NumberedSet* set = &candidate->set;
      std::uint32_t* row = candidate->shared.data();
      // The third candidate of a batch counted at 256 kept copies needs only the two kept since; a
      // redrawn one needs the whole row.
      kept.SharedCounts(&set, 1, counted, &row);

      // With no pairs yet the bar is 3.0, above any real difference, so the first pair always sets
      // the summary.
      const DifferenceRow difference = ReadDifferenceRow(
          candidate->set.Size(), kept.Sizes(), candidate->shared.data(), kept.Count(),
          minDifference, summary.pairs == 0 ? 3.0 : summary.smallest);
      if (!difference.farEnough) continue;
      keep(k, candidate->copy);
      if (difference.smallest < 2.0) {
        summary.smallest = difference.smallest;
        summary.first = static_cast<int>(difference.first) + 1;
        summary.second = k;
      }
      total += difference.sum;
      // Added before Keep, so a copy is paired only with earlier ones: four copies give 0 + 1 + 2
      // + 3 = 6 pairs.
      summary.pairs += kept.Count();
      kept.Keep(candidate->set);
      made.made = k;
      placed = true;
    }
    // Stopping here leaves no gaps, so a place in the row plus 1 is the copy's number.
    if (!placed) break;
  }
  if (summary.pairs > 0) summary.mean = total / static_cast<double>(summary.pairs);
  return made;
}

}  // namespace spin
