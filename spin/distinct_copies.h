// Making copies that differ from each other by at least a minimum difference
// (see copy_difference.h).
//
// Copy k is drawn afresh until a candidate differs from every copy kept so
// far by at least the minimum; after kDrawsPerCopy candidates it gives up,
// and no further copies are made (if a copy cannot be placed, later ones,
// which must also avoid it, are not easier). Candidate j of copy k comes from
// its own seed: candidate 1 from CopySeed(S, k), so a run whose copies all
// pass at once makes the same copies as a run without a minimum, and
// candidate j > 1 from CopySeed(CopySeed(S, k), j).
//
// Cost: C copies of an n-word article cost the rewrites (C of them, more
// when candidates are drawn again) plus, for every candidate, one exact
// shared count with each kept copy through kept_copy_sets.h: about
// (distinct 3-grams met that not every kept copy holds) / 64 word
// operations a pair instead of an O(n) merge. Past a few hundred kept
// copies the first candidates of the next eight copies are drawn ahead and
// counted in one pass over the kept copies (and against the ones kept in
// between just before their turn), so the pairs cost the vector work and
// not the reading of memory. Every pair is counted exactly, so the guarantee
// and the summary hold without any estimate; only the summary is kept, not
// the copies or their differences.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace spin {

// At most this many candidates are drawn for one copy. If at least one
// candidate in twenty still qualifies, giving up wrongly has a chance of
// 0.95^100, about 0.6 %; if none does, the run ends after at most 100
// rewrites and 100·k comparisons rather than trying for ever.
inline constexpr int kDrawsPerCopy = 100;

// Summary of the pairwise differences of the copies kept.
struct DifferenceSummary {
  std::size_t pairs = 0;
  double smallest = 0.0;
  double mean = 0.0;
  int first = 0, second = 0;  // the most similar pair, numbered from 1 (the first met)
};

struct DistinctCopies {
  int made = 0;  // copies kept, numbered 1 to made
  DifferenceSummary summary;
};

// A rewritten copy of the article drawn with the generator seeded with `seed`.
using DrawCopy = std::function<std::string(std::uint64_t seed)>;
// Called with every copy as soon as it is kept (number from 1), before the
// next is considered; the first candidates of up to seven later copies may
// already have been drawn (past a few hundred copies kept).
using KeepCopy = std::function<void(int number, const std::string& copy)>;

// Up to `count` copies; fewer when a copy could not be placed.
DistinctCopies MakeDistinctCopies(int count, double minDifference, std::uint64_t runSeed,
                                  const DrawCopy& draw, const KeepCopy& keep);

}  // namespace spin
