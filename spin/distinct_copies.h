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
// Cost: each candidate is compared with every kept copy, one merge over two
// sets of about one entry per word, so C copies of an n-word article cost C
// rewrites plus about C²/2 comparisons of O(n) (more when candidates are
// drawn again). Already at 100 copies of 1,000 words the comparisons
// outweigh the rewriting, so the time grows about as C². The pairwise
// differences are kept as they are computed, so a report costs nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace spin {

// At most this many candidates are drawn for one copy. If at least one
// candidate in twenty still qualifies, giving up wrongly has a chance of
// 0.95^100, about 0.6 %; if none does, the run ends after at most 100
// rewrites and 100·k comparisons rather than trying for ever.
inline constexpr int kDrawsPerCopy = 100;

struct DistinctCopies {
  std::vector<std::string> copies;
  // differences[i][j] for j < i: the difference between copies i and j (from 0).
  std::vector<std::vector<double>> differences;
};

// A rewritten copy of the article drawn with the generator seeded with `seed`.
using DrawCopy = std::function<std::string(std::uint64_t seed)>;
// Called with every copy as soon as it is kept (number from 1), before the next is drawn.
using KeepCopy = std::function<void(int number, const std::string& copy)>;

// Up to `count` copies; fewer when a copy could not be placed.
DistinctCopies MakeDistinctCopies(int count, double minDifference, std::uint64_t runSeed,
                                  const DrawCopy& draw, const KeepCopy& keep);

// Summary of the pairwise differences of a set of copies.
struct DifferenceSummary {
  std::size_t pairs = 0;
  double smallest = 0.0;
  double mean = 0.0;
  int first = 0, second = 0;  // the most similar pair, numbered from 1
};
DifferenceSummary SummariseDifferences(const std::vector<std::vector<double>>& differences);

}  // namespace spin
