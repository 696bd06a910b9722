// The 3-gram sets (copy_difference.h) of the copies kept so far, held so that
// a candidate's shared count with every one of them is found exactly and
// cheaply.
//
// 1. Every distinct 3-gram hash gets a number, in the order first met, so
//    the numbers of all sets seen stay small and dense.
// 2. A kept set is a bitmap over those numbers when the bitmap takes at most
//    one 64-bit word per entry of the set (the common case: copies of one
//    article share most of their 3-grams, so the numbers met grow slowly);
//    otherwise it is its sorted numbers.
// 3. A candidate is numbered into a bitmap (which also drops its repeats) over all numbers met. Its
// shared
//    count with a bitmap is a popcount over their common words; with a
//    sorted list it is one bit test per entry of the list.
// Counting is exact: nothing is estimated, so a decision made on a shared
// count is the decision that a merge of the two sorted sets would make.
//
// Cost of one comparison: about (numbers met) / 64 word operations, against
// one step per 3-gram for a merge. Memory: one bitmap or list per kept copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "spin/copy_difference.h"

namespace spin {

// Where a kept set is stored in KeptCopySets.
struct KeptSetPlace {
  std::uint32_t size = 0;  // entries of the set
  bool bitmap = false;
  std::size_t offset = 0;  // into the bitmap words or the listed ids
  std::size_t length = 0;  // words or ids
};

class KeptCopySets {
 public:
  // Numbers the set of `hashes` (spin::GramHashes, repeats allowed) as the
  // current candidate, replacing the previous one.
  void SetCandidate(const std::vector<std::uint64_t>& hashes);

  std::size_t Count() const { return kept_.size(); }
  std::size_t SizeOf(std::size_t i) const { return kept_[i].size; }
  std::size_t CandidateSize() const { return candidateIds_.size(); }

  // shared[i]: the entries shared by the candidate and kept set i, for every i < Count().
  void SharedCounts(std::vector<std::uint32_t>& shared) const;

  // Keeps the candidate as set Count().
  void KeepCandidate();

 private:
  std::uint32_t Number(std::uint64_t hash);

  // Open addressing over a power-of-two table; a slot is empty when its id is kNoId.
  static constexpr std::uint32_t kNoId = 0xffffffffU;
  std::vector<std::uint64_t> slotHashes_;
  std::vector<std::uint32_t> slotIds_;
  std::uint32_t numbered_ = 0;

  std::vector<std::uint32_t> candidateIds_;  // no repeats, in the order met
  std::uint32_t candidateTop_ = 0;           // largest id of the candidate
  std::vector<std::uint64_t> candidateBitmap_;
  std::vector<KeptSetPlace> kept_;
  std::vector<std::uint64_t> bitmapWords_;
  std::vector<std::uint32_t> listIds_;
};

}  // namespace spin
