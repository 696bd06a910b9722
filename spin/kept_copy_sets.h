// The 3-gram sets (copy_difference.h) of the copies kept so far, held so that
// a candidate's shared count with every one of them is found exactly and
// cheaply, for up to kMaxBatch candidates in one pass over the kept sets.
//
// 1. Every distinct 3-gram hash gets a number, in the order first met, so
//    the numbers of all sets seen stay small and dense.
// 2. A kept set is a bitmap over those numbers when the bitmap takes at most
//    one 64-bit word per entry of the set (the common case: copies of one
//    article share most of their 3-grams, so the numbers met grow slowly);
//    otherwise it is its sorted numbers.
// 3. A candidate is numbered into a bitmap (which also drops its repeats)
//    over all numbers met, in whole groups of eight words. Its shared count
//    with a kept bitmap is a popcount over their common words; with a list it
//    is one bit test per entry of the list. With AVX-512 a bitmap takes one
//    vector operation per eight words.
// 4. Once kKeptBeforeCommon sets are kept, the 3-grams that all of them
//    hold (the text no choice touches, about half of a typical article) are
//    taken out of the numbers: they are "common", a set counts how many of
//    them it holds, and every kept set holds them all, so they add that
//    count to each shared count and cost no bits. The others are numbered
//    again and the kept sets rewritten (the layout changes). When a set that
//    lacks some common 3-grams is kept, those become numbers again, set in
//    every earlier kept set (the layout changes again); this happens at most
//    once per common 3-gram.
// 5. Counting several candidates in one pass reads each kept set once for
//    all of them: with thousands of copies the kept sets outgrow the caches,
//    and reading them, not counting, is what a pass costs.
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

// A candidate's set numbered by KeptCopySets::Number.
struct NumberedSet {
  std::vector<std::uint32_t> ids;     // no repeats, in the order met; common 3-grams apart
  std::uint32_t top = 0;              // largest id (0 when empty)
  std::vector<std::uint64_t> bitmap;  // bit id set for every id; whole groups of eight words
  std::vector<std::uint32_t> common;  // the common 3-grams it holds, by their place
  std::uint32_t layout = 0;           // KeptCopySets::Layout() when numbered

  std::size_t Size() const { return ids.size() + common.size(); }
};

// Where a kept set is stored in KeptCopySets.
struct KeptSetPlace {
  bool bitmap = false;
  std::size_t offset = 0;  // into the bitmap words or the listed ids
  std::size_t length = 0;  // words or ids
};

class KeptCopySets {
 public:
  static constexpr std::size_t kMaxBatch = 8;

  static constexpr std::size_t kKeptBeforeCommon = 256;

  // Numbers the set of `hashes` (spin::GramHashes, repeats allowed) into `set`.
  void Number(const std::vector<std::uint64_t>& hashes, NumberedSet& set);

  // Changes when Keep renumbers; a set numbered before must be numbered again.
  std::uint32_t Layout() const { return layout_; }

  std::size_t Count() const { return places_.size(); }
  std::size_t SizeOf(std::size_t i) const { return sizes_[i]; }
  // The sizes of kept sets 0, 1, ..., Count() - 1.
  const std::uint32_t* Sizes() const { return sizes_.data(); }

  // rows[c][i] := the entries shared by sets[c] and kept set i, for every c <
  // n (n <= kMaxBatch) and from <= i < Count(); each row must hold Count()
  // entries, and each set must be numbered in the current layout. Widens the
  // sets' bitmaps to all numbers met.
  void SharedCounts(NumberedSet* const* sets, std::size_t n, std::size_t from,
                    std::uint32_t* const* rows) const;

  // Keeps `set` (numbered in the current layout) as set Count().
  void Keep(const NumberedSet& set);

 private:
  std::size_t SlotOf(std::uint64_t hash) const;
  std::uint32_t NumberOf(std::uint64_t hash);
  void Store(const std::vector<std::uint32_t>& ids, std::uint32_t top, const std::uint64_t* bitmap);
  std::vector<std::uint32_t> IdsOf(std::size_t i) const;
  // Rewrites the kept sets from their ids in a new layout.
  void Restore(const std::vector<std::vector<std::uint32_t>>& sets);
  void FindCommon();
  void GiveUpCommon(const NumberedSet& set);

  // Open addressing over a power-of-two table; a slot is empty when its id is
  // kNoId, and holds kCommon | place for a common 3-gram.
  static constexpr std::uint32_t kNoId = 0xffffffffU;
  static constexpr std::uint32_t kCommon = 0x80000000U;
  std::vector<std::uint64_t> slotHashes_;
  std::vector<std::uint32_t> slotIds_;
  std::size_t slotsUsed_ = 0;
  std::uint32_t numbered_ = 0;  // ids 0 .. numbered_ - 1 are given
  std::uint32_t layout_ = 0;

  std::vector<std::uint64_t> commonHashes_;  // by place, including those given up
  std::size_t commonGone_ = 0;               // given up (numbered again)
  std::vector<std::uint32_t> commonStamps_;  // which places the set being numbered holds
  std::uint32_t stamp_ = 1;

  std::vector<KeptSetPlace> places_;
  std::vector<std::uint32_t> sizes_;  // entries of each kept set
  std::vector<std::uint64_t> bitmapWords_;
  std::vector<std::uint32_t> listIds_;
};

}  // namespace spin
