#include "spin/kept_copy_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace spin {
namespace {

// Sets drawn over 1,000 hashes: the first 150 are in every set up to
// `commonUntil` (so they become common), and from then on each is missing
// with a small chance (so they are given up one by one); the others are in a
// set with a chance that makes some sets bitmaps and some lists.
std::vector<std::uint64_t> DrawSet(std::mt19937_64& random, std::size_t number,
                                   std::size_t commonUntil) {
  std::vector<std::uint64_t> hashes;
  std::bernoulli_distribution rare(number % 7 == 0 ? 0.02 : 0.3);
  std::bernoulli_distribution missing(0.003);
  for (std::uint64_t h = 0; h < 1000; ++h) {
    const bool present = h < 150 ? (number < commonUntil || !missing(random)) : rare(random);
    // Mixed and repeated, as GramHashes gives them.
    if (present) hashes.insert(hashes.end(), 1 + h % 2, (h + 1) * 0x9e3779b97f4a7c15ULL);
  }
  std::shuffle(hashes.begin(), hashes.end(), random);
  return hashes;
}

std::vector<std::uint64_t> Sorted(std::vector<std::uint64_t> hashes) {
  std::sort(hashes.begin(), hashes.end());
  hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
  return hashes;
}

std::uint32_t SharedByMerging(const std::vector<std::uint64_t>& x,
                              const std::vector<std::uint64_t>& y) {
  std::uint32_t shared = 0;
  auto a = x.begin();
  auto b = y.begin();
  while (a != x.end() && b != y.end()) {
    if (*a < *b) {
      ++a;
    } else if (*b < *a) {
      ++b;
    } else {
      ++shared, ++a, ++b;
    }
  }
  return shared;
}

// Candidates are counted one by one and in batches, numbered before some of
// the kept sets they are counted against (and numbered again when the layout
// changed); every count is the merge's.
TEST(KeptCopySets, CountsAsMergingThroughCommonGramsAndBatches) {
  const std::size_t keptTotal = KeptCopySets::kKeptBeforeCommon + 200;
  std::mt19937_64 random(11);
  KeptCopySets kept;
  std::vector<std::vector<std::uint64_t>> keptHashes;
  std::vector<std::uint64_t> hashes[KeptCopySets::kMaxBatch];
  NumberedSet sets[KeptCopySets::kMaxBatch];
  std::vector<std::uint32_t> rows[KeptCopySets::kMaxBatch];
  std::uint32_t layouts = 0;
  std::uint32_t lastLayout = kept.Layout();
  while (keptHashes.size() < keptTotal) {
    const std::size_t n =
        keptHashes.size() % 3 == 0 ? KeptCopySets::kMaxBatch : 1 + keptHashes.size() % 5;
    NumberedSet* setPointers[KeptCopySets::kMaxBatch];
    std::uint32_t* rowPointers[KeptCopySets::kMaxBatch];
    for (std::size_t c = 0; c < n; ++c) {
      hashes[c] = DrawSet(random, keptHashes.size() + c, KeptCopySets::kKeptBeforeCommon);
      kept.Number(hashes[c], sets[c]);
      rows[c].assign(kept.Count(), 0);
      setPointers[c] = &sets[c];
      rowPointers[c] = rows[c].data();
    }
    kept.SharedCounts(setPointers, n, 0, rowPointers);
    const std::size_t countedUpTo = kept.Count();
    // Keep them all, each counted first against the sets kept since.
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t from = countedUpTo;
      if (sets[c].layout != kept.Layout()) {
        kept.Number(hashes[c], sets[c]);
        from = 0;
      }
      rows[c].resize(kept.Count());
      NumberedSet* set = &sets[c];
      std::uint32_t* row = rows[c].data();
      kept.SharedCounts(&set, 1, from, &row);
      const std::vector<std::uint64_t> sorted = Sorted(hashes[c]);
      ASSERT_EQ(sets[c].Size(), sorted.size());
      for (std::size_t i = 0; i < kept.Count(); ++i) {
        ASSERT_EQ(rows[c][i], SharedByMerging(sorted, keptHashes[i]))
            << "candidate " << keptHashes.size() << ", kept set " << i;
        ASSERT_EQ(kept.SizeOf(i), keptHashes[i].size());
      }
      kept.Keep(sets[c]);
      keptHashes.push_back(sorted);
      if (kept.Layout() != lastLayout) ++layouts, lastLayout = kept.Layout();
    }
  }
  // Made common once, and given up many times.
  EXPECT_GE(layouts, 10u);
}

}  // namespace
}  // namespace spin
