// How different two rewritten copies are, as a writer judges it: by how much
// of their wording they share.
//
// The difference of two copies is 1 minus the Jaccard similarity of their
// sets of word 3-grams (three words in a row). Words are those of
// word_runs.h: maximal runs of letters and digits of any script, compared
// after Unicode full case folding, so "Straße" and "STRASSE" are one word. A copy with fewer than
// three words uses its set of words instead, and such a set shares nothing with a set of 3-grams.
// Two copies without any word are the same (difference 0).
//
// CopyWords keeps a copy's set as sorted 64-bit hashes so that comparing two
// copies is one merge over the sets; a false match between two different
// 3-grams has a chance of about one in 2^64 per pair of entries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace spin {

// The 3-gram hashes of `utf8` (its word hashes when it has fewer than three
// words), in text order, repeats included.
std::vector<std::uint64_t> GramHashes(std::string_view utf8);

class CopyWords {
 public:
  // The set of `utf8` (malformed bytes count as separators).
  explicit CopyWords(std::string_view utf8);

  std::size_t Size() const { return hashes_.size(); }

  // 1 - |A ∩ B| / |A ∪ B|, from 0 (same wording) to 1 (nothing shared).
  double DifferenceFrom(const CopyWords& other) const;

 private:
  std::vector<std::uint64_t> hashes_;  // sorted, no duplicates
};

// The difference of two sets of sizes `a` and `b` that share `shared` entries.
inline double SetDifference(std::size_t a, std::size_t b, std::size_t shared) {
  if (a == 0 && b == 0) return 0.0;
  return 1.0 - static_cast<double>(shared) / static_cast<double>(a + b - shared);
}

double CopyDifference(std::string_view a, std::string_view b);

}  // namespace spin
