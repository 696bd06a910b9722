/*
 * Gives hashes small numbers through one open-addressed table, stores sets of those numbers as
 * bitmaps or lists, and counts what candidates share with each stored set. A caller runs Number,
 * then SharedCounts, then Keep. Number may add to the table, while SharedCounts only reads the
 * stored sets, through a counting routine picked once for the processor. Keep appends the set with
 * Store and may then move numbers into or out of the common group; both moves read the stored sets
 * back with IdsOf and rewrite them through Restore. Restore raises layout_, so a candidate
 * numbered earlier must pass through Number again before it is counted or kept.
 */
#include "spin/kept_copy_sets.h"

#include <algorithm>
#include <bit>
#include <cassert>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace spin {

namespace {

// Candidate bitmaps are kept in whole groups of eight words (one 512-bit vector).
std::size_t PaddedWords(std::size_t words) { return (words + 7) / 8 * 8; }

// The shared count of a candidate bitmap with a kept list of ids: one bit test an id.
inline std::uint32_t SharedWithList(const std::uint32_t* ids, std::size_t length,
                                    const std::uint64_t* candidate) {
  // The candidate must have a word for every listed id, as nothing is bounds-checked here;
  // SharedCounts widens it first. Id 130 tests bit 2 of word 2.
  std::uint32_t count = 0;
  for (std::size_t k = 0; k < length; ++k) count += (candidate[ids[k] / 64] >> (ids[k] % 64)) & 1U;
  return count;
}

// The shared counts of n candidates with kept sets from..count - 1; a kept
// bitmap is never longer than a candidate's, which covers all numbers met.
// Kept once for any processor, and again for processors with a popcount
// instruction of their own (which the baseline x86-64 target lacks) and with
// AVX-512's, chosen at run time.
using CountShared = void (*)(const KeptSetPlace* places, std::size_t from, std::size_t count,
                             const std::uint64_t* words, const std::uint32_t* ids,
                             const std::uint64_t* const* candidates, std::size_t n,
                             std::uint32_t* const* rows);

// Forced inline so that the body is compiled under each caller's target: the same std::popcount
// becomes the popcount instruction inside CountSharedScalar and stays portable inside
// CountSharedPlain.
inline __attribute__((always_inline)) void CountSharedEach(
    const KeptSetPlace* places, std::size_t from, std::size_t count, const std::uint64_t* words,
    const std::uint32_t* ids, const std::uint64_t* const* candidates, std::size_t n,
    std::uint32_t* const* rows) {
  for (std::size_t i = from; i < count; ++i) {
    const KeptSetPlace& set = places[i];
    for (std::size_t c = 0; c < n; ++c) {
      if (!set.bitmap) {
        rows[c][i] = SharedWithList(ids + set.offset, set.length, candidates[c]);
        continue;
      }
      std::uint32_t shared = 0;
      // Only the kept set's own words are visited. Candidate bits beyond them have no partner in
      // this set, so they cannot add to the count.
      for (std::size_t w = 0; w < set.length; ++w)
        shared += std::popcount(words[set.offset + w] & candidates[c][w]);
      rows[c][i] = shared;
    }
  }
}

void CountSharedPlain(const KeptSetPlace* places, std::size_t from, std::size_t count,
                      const std::uint64_t* words, const std::uint32_t* ids,
                      const std::uint64_t* const* candidates, std::size_t n,
                      std::uint32_t* const* rows) {
  CountSharedEach(places, from, count, words, ids, candidates, n, rows);
}

#if defined(__x86_64__)
__attribute__((target("popcnt"))) void CountSharedScalar(
    const KeptSetPlace* places, std::size_t from, std::size_t count, const std::uint64_t* words,
    const std::uint32_t* ids, const std::uint64_t* const* candidates, std::size_t n,
    std::uint32_t* const* rows) {
  CountSharedEach(places, from, count, words, ids, candidates, n, rows);
}

// Eight vectors of partial counts folded into one vector of their totals, in
// order. (The masked forms: the plain ones trip GCC 12's uninitialised-value
// warning inside its own header.)
__attribute__((target("avx512f"))) inline __m512i FoldEight(const __m512i* v) {
  // Each step adds neighbours and halves the vectors. pairs[0] holds v[0] and v[1] side by side as
  // sums of two lanes, fours[0] holds v[0] to v[3] as sums of four, and the last addition leaves
  // the total of v[k] in lane k.
  __m512i pairs[4];
  for (int k = 0; k < 4; ++k) {
    pairs[k] = _mm512_add_epi64(_mm512_maskz_unpacklo_epi64(0xff, v[2 * k], v[2 * k + 1]),
                                _mm512_maskz_unpackhi_epi64(0xff, v[2 * k], v[2 * k + 1]));
  }
  __m512i fours[2];
  for (int k = 0; k < 2; ++k) {
    fours[k] =
        _mm512_add_epi64(_mm512_maskz_shuffle_i64x2(0xff, pairs[2 * k], pairs[2 * k + 1], 0x88),
                         _mm512_maskz_shuffle_i64x2(0xff, pairs[2 * k], pairs[2 * k + 1], 0xdd));
  }
  return _mm512_add_epi64(_mm512_maskz_shuffle_i64x2(0xff, fours[0], fours[1], 0x88),
                          _mm512_maskz_shuffle_i64x2(0xff, fours[0], fours[1], 0xdd));
}

// N candidates against each kept bitmap: its words are read once, eight at
// a time (the last four or fewer as half a vector), and counted against all N.
template <std::size_t N>
__attribute__((target("avx512f,avx512vl,avx512vpopcntdq"))) void CountSharedWideOf(
    const KeptSetPlace* places, std::size_t from, std::size_t count, const std::uint64_t* words,
    const std::uint32_t* ids, const std::uint64_t* const* candidates, std::uint32_t* const* rows) {
  for (std::size_t i = from; i < count; ++i) {
    const KeptSetPlace& set = places[i];
    if (!set.bitmap) {
      for (std::size_t c = 0; c < N; ++c)
        rows[c][i] = SharedWithList(ids + set.offset, set.length, candidates[c]);
      continue;
    }
    const std::uint64_t* kept = words + set.offset;
    __m512i partial[8];
    // All eight are cleared even when N is 1, because FoldEight reads all eight.
    for (__m512i& p : partial) p = _mm512_setzero_si512();
    std::size_t w = 0;
    for (; w + 8 <= set.length; w += 8) {
      const __m512i k = _mm512_loadu_si512(kept + w);
      for (std::size_t c = 0; c < N; ++c) {
        const __m512i both = _mm512_and_si512(k, _mm512_loadu_si512(candidates[c] + w));
        partial[c] = _mm512_add_epi64(partial[c], _mm512_popcnt_epi64(both));
      }
    }
    // Five to seven words are left here. With six left the mask is (1 << 6) - 1 = 63, which picks
    // the six low lanes.
    if (w + 4 < set.length) {
      // The kept words past the end read as zeros; the candidates' are there.
      const auto rest = static_cast<__mmask8>((1U << (set.length - w)) - 1);
      // The masked load does not touch memory behind the cleared lanes, which matters for a set at
      // the end of the stored words. The candidate can be loaded whole because its bitmap is
      // padded to a multiple of eight words.
      const __m512i k = _mm512_maskz_loadu_epi64(rest, kept + w);
      for (std::size_t c = 0; c < N; ++c) {
        const __m512i both = _mm512_and_si512(k, _mm512_loadu_si512(candidates[c] + w));
        partial[c] = _mm512_add_epi64(partial[c], _mm512_popcnt_epi64(both));
      }
    } else if (w < set.length) {
      // Four words or fewer: half a vector, which costs half as much.
      const auto rest = static_cast<__mmask8>((1U << (set.length - w)) - 1);
      const __m256i k = _mm256_maskz_loadu_epi64(rest, kept + w);
      for (std::size_t c = 0; c < N; ++c) {
        const __m256i both = _mm256_and_si256(
            k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(candidates[c] + w)));
        // The four counts go into the low half of a vector and the mask 0x0f zeroes the upper
        // half, so the upper partial counts stay as they were.
        partial[c] = _mm512_add_epi64(
            partial[c], _mm512_maskz_broadcast_i64x4(0x0f, _mm256_popcnt_epi64(both)));
      }
    }
    std::uint64_t totals[8];
    _mm512_storeu_si512(totals, FoldEight(partial));
    for (std::size_t c = 0; c < N; ++c) rows[c][i] = static_cast<std::uint32_t>(totals[c]);
  }
}

void CountSharedWide(const KeptSetPlace* places, std::size_t from, std::size_t count,
                     const std::uint64_t* words, const std::uint32_t* ids,
                     const std::uint64_t* const* candidates, std::size_t n,
                     std::uint32_t* const* rows) {
  // The branch below and the eight lanes of FoldEight both rely on a full batch being eight;
  // changing kMaxBatch means reworking them.
  static_assert(KeptCopySets::kMaxBatch == 8);
  if (n == 8) {
    CountSharedWideOf<8>(places, from, count, words, ids, candidates, rows);
    return;
  }
  // A batch that is not full is counted one candidate at a time, by shifting both pointer arrays
  // to candidate c.
  for (std::size_t c = 0; c < n; ++c)
    CountSharedWideOf<1>(places, from, count, words, ids, candidates + c, rows + c);
}

CountShared ChooseCountShared() {
  __builtin_cpu_init();
  // All three features are tested because CountSharedWideOf is compiled for all three; running it
  // without one of them would be an illegal instruction.
  if (__builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512vl")) {
    return CountSharedWide;
  }
  if (__builtin_cpu_supports("popcnt")) return CountSharedScalar;
  return CountSharedPlain;
}
#else
CountShared ChooseCountShared() { return CountSharedPlain; }
#endif

}  // namespace

// Returns the slot that holds `hash`, or else the empty slot where it belongs. The table must not
// be empty, and the probe ends only because NumberOf keeps at least half the slots free.
std::size_t KeptCopySets::SlotOf(std::uint64_t hash) const {
  const std::size_t mask = slotIds_.size() - 1;
  std::size_t s = hash & mask;  // the hashes are already mixed
  while (slotIds_[s] != kNoId && slotHashes_[s] != hash) s = (s + 1) & mask;
  return s;
}

std::uint32_t KeptCopySets::NumberOf(std::uint64_t hash) {
  // Grows before probing, so the table is at most half full afterwards. The first call finds no
  // slots and makes 1024; the 513th distinct hash gives 2 * 513 > 1024 and doubles it.
  if (2 * (slotsUsed_ + 1) > slotIds_.size()) {
    const std::size_t size = std::max<std::size_t>(1024, 2 * slotIds_.size());
    std::vector<std::uint64_t> hashes(size);
    std::vector<std::uint32_t> ids(size, kNoId);
    for (std::size_t s = 0; s < slotIds_.size(); ++s) {
      if (slotIds_[s] == kNoId) continue;
      // Hashes in the table are distinct, so reinsertion only looks for a free slot and compares
      // nothing. The ids move along unchanged.
      std::size_t t = slotHashes_[s] & (size - 1);
      while (ids[t] != kNoId) t = (t + 1) & (size - 1);
      hashes[t] = slotHashes_[s];
      ids[t] = slotIds_[s];
    }
    slotHashes_.swap(hashes);
    slotIds_.swap(ids);
  }
  const std::size_t s = SlotOf(hash);
  // May be a plain number or kCommon | place; Number tells them apart by the top bit.
  if (slotIds_[s] != kNoId) return slotIds_[s];
  slotHashes_[s] = hash;
  slotIds_[s] = numbered_;
  ++slotsUsed_;
  return numbered_++;
}

void KeptCopySets::Number(const std::vector<std::uint64_t>& hashes, NumberedSet& set) {
  set.ids.clear();
  set.top = 0;
  set.common.clear();
  set.layout = layout_;
  // The words are zeroed but the size is kept, so a NumberedSet that is used again seldom needs to
  // allocate.
  for (std::uint64_t& word : set.bitmap) word = 0;
  for (std::uint64_t hash : hashes) {
    const std::uint32_t id = NumberOf(hash);
    if (id & kCommon) {
      // A place whose stamp equals stamp_ was already met in this set. Raising stamp_ after each
      // set forgets all the marks without clearing the array.
      std::uint32_t& stamp = commonStamps_[id & ~kCommon];
      if (stamp == stamp_) continue;
      stamp = stamp_;
      set.common.push_back(id & ~kCommon);
      continue;
    }
    // Id 600 lies in word 9, so ten words are needed and the bitmap grows to 16.
    if (id / 64 >= set.bitmap.size()) set.bitmap.resize(PaddedWords(id / 64 + 1), 0);
    std::uint64_t& word = set.bitmap[id / 64];
    const std::uint64_t bit = std::uint64_t{1} << (id % 64);
    if (word & bit) continue;
    word |= bit;
    set.ids.push_back(id);
    set.top = std::max(set.top, id);
  }
  // Zero is skipped because fresh stamps are zero and would look like places already met.
  if (++stamp_ == 0) {  // after 2^32 sets: start the stamps afresh
    std::fill(commonStamps_.begin(), commonStamps_.end(), 0);
    stamp_ = 1;
  }
}

void KeptCopySets::SharedCounts(NumberedSet* const* sets, std::size_t n, std::size_t from,
                                std::uint32_t* const* rows) const {
  static const CountShared count = ChooseCountShared();
  const std::uint64_t* candidates[kMaxBatch];
  // numbered_ may have grown since a candidate was numbered, so its bitmap can be shorter than a
  // kept one. It is widened before its data pointer is taken, since resizing can move the words.
  const std::size_t words = PaddedWords(numbered_ / 64 + 1);
  for (std::size_t c = 0; c < n; ++c) {
    assert(sets[c]->layout == layout_);
    if (sets[c]->bitmap.size() < words) sets[c]->bitmap.resize(words, 0);
    candidates[c] = sets[c]->bitmap.data();
  }
  count(places_.data(), from, places_.size(), bitmapWords_.data(), listIds_.data(), candidates, n,
        rows);
  // Every kept set holds every common 3-gram.
  for (std::size_t c = 0; c < n; ++c) {
    const auto common = static_cast<std::uint32_t>(sets[c]->common.size());
    if (common == 0) continue;
    for (std::size_t i = from; i < places_.size(); ++i) rows[c][i] += common;
  }
}

void KeptCopySets::Store(const std::vector<std::uint32_t>& ids, std::uint32_t top,
                         const std::uint64_t* bitmap) {
  KeptSetPlace place;
  const std::size_t words = ids.empty() ? 0 : top / 64 + 1;
  // Three ids with top 130 need three words and become a bitmap; with top 200 they need four and
  // become a list. An empty set becomes a bitmap of no words, which counts as 0.
  place.bitmap = words <= ids.size();
  if (place.bitmap) {
    place.offset = bitmapWords_.size();
    place.length = words;
    bitmapWords_.insert(bitmapWords_.end(), bitmap, bitmap + words);
  } else {
    place.offset = listIds_.size();
    place.length = ids.size();
    listIds_.insert(listIds_.end(), ids.begin(), ids.end());
  }
  places_.push_back(place);
}

void KeptCopySets::Keep(const NumberedSet& set) {
  assert(set.layout == layout_);
  // Common places still in force. A set numbered in the current layout can hold only these, so a
  // smaller count means that it lacks at least one.
  const std::size_t alive = commonHashes_.size() - commonGone_;
  // Common entries are included, so the size stays right when entries later move between numbers
  // and the common group.
  sizes_.push_back(static_cast<std::uint32_t>(set.ids.size() + set.common.size()));
  if (set.common.size() < alive) {
    // Stored before GiveUpCommon runs, which relies on this set being the last place.
    Store(set.ids, set.top, set.bitmap.data());
    GiveUpCommon(set);
  } else {
    Store(set.ids, set.top, set.bitmap.data());
    // Each Keep adds one place and Restore keeps their number, so this equality holds only once.
    if (places_.size() == kKeptBeforeCommon) FindCommon();
  }
}

// The ids of kept set i.
std::vector<std::uint32_t> KeptCopySets::IdsOf(std::size_t i) const {
  const KeptSetPlace& place = places_[i];
  if (!place.bitmap) {
    return {listIds_.begin() + static_cast<std::ptrdiff_t>(place.offset),
            listIds_.begin() + static_cast<std::ptrdiff_t>(place.offset + place.length)};
  }
  std::vector<std::uint32_t> ids;
  for (std::size_t w = 0; w < place.length; ++w) {
    // Takes the lowest set bit and clears it, so ids come out ascending: bits 2 and 4 of word 1
    // give 66 and 68.
    for (std::uint64_t bits = bitmapWords_[place.offset + w]; bits != 0; bits &= bits - 1) {
      ids.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits)));
    }
  }
  return ids;
}

void KeptCopySets::Restore(const std::vector<std::vector<std::uint32_t>>& sets) {
  places_.clear();
  bitmapWords_.clear();
  listIds_.clear();
  // Sized from numbered_, so callers must update that before calling Restore.
  std::vector<std::uint64_t> bitmap(numbered_ / 64 + 1, 0);
  for (const std::vector<std::uint32_t>& ids : sets) {
    std::uint32_t top = 0;
    for (std::uint32_t id : ids) {
      bitmap[id / 64] |= std::uint64_t{1} << (id % 64);
      top = std::max(top, id);
    }
    Store(ids, top, bitmap.data());
    // Clears only the words this set touched, leaving the scratch bitmap zero for the next set at
    // a cost that follows the set's size.
    for (std::uint32_t id : ids) bitmap[id / 64] = 0;
  }
  ++layout_;
}

void KeptCopySets::FindCommon() {
  std::vector<std::vector<std::uint32_t>> sets(places_.size());
  std::vector<std::uint32_t> holders(numbered_, 0);
  for (std::size_t i = 0; i < places_.size(); ++i) {
    sets[i] = IdsOf(i);
    // IdsOf gives no id twice, so a count equal to the number of kept sets means that every one of
    // them holds the id.
    for (std::uint32_t id : sets[i]) ++holders[id];
  }
  // Renumber: the 3-grams of every kept set leave the numbers; the others
  // keep their order.
  std::vector<std::uint32_t> renumbered(numbered_);
  std::uint32_t next = 0;
  for (std::uint32_t id = 0; id < numbered_; ++id) {
    // If ids 1 and 3 of 0..4 are common, then 0, 2 and 4 become 0, 1 and 2.
    renumbered[id] = holders[id] == places_.size() ? kCommon : next++;
  }
  // Nothing is common, so the layout stays and sets already numbered remain valid.
  if (next == numbered_) return;
  for (std::size_t s = 0; s < slotIds_.size(); ++s) {
    const std::uint32_t id = slotIds_[s];
    if (id == kNoId || renumbered[id] != kCommon) {
      if (id != kNoId) slotIds_[s] = renumbered[id];
      continue;
    }
    // Only the id in the slot changes. A slot's position depends on its hash alone, so probing
    // still finds every entry.
    slotIds_[s] = kCommon | static_cast<std::uint32_t>(commonHashes_.size());
    commonHashes_.push_back(slotHashes_[s]);
  }
  commonStamps_.assign(commonHashes_.size(), 0);
  numbered_ = next;
  for (std::vector<std::uint32_t>& ids : sets) {
    // Erased before the mapping below, because renumbered is indexed by the old ids.
    std::erase_if(ids, [&](std::uint32_t id) { return renumbered[id] == kCommon; });
    for (std::uint32_t& id : ids) id = renumbered[id];
  }
  Restore(sets);
}

void KeptCopySets::GiveUpCommon(const NumberedSet& set) {
  // The common 3-grams `set` lacks become numbers again, held by every kept
  // set before it.
  std::vector<bool> held(commonHashes_.size(), false);
  for (std::uint32_t c : set.common) held[c] = true;
  std::vector<std::uint32_t> given;
  for (std::uint32_t c = 0; c < commonHashes_.size(); ++c) {
    const std::size_t s = SlotOf(commonHashes_[c]);
    // A slot that no longer holds kCommon | c was given up earlier. Its place stays in
    // commonHashes_, so the other places do not shift.
    if (held[c] || slotIds_[s] != (kCommon | c)) continue;
    slotIds_[s] = numbered_;
    given.push_back(numbered_++);
    ++commonGone_;
  }
  std::vector<std::vector<std::uint32_t>> sets(places_.size());
  for (std::size_t i = 0; i < places_.size(); ++i) {
    sets[i] = IdsOf(i);
    // The last set is the one just stored; it lacks these entries, so it must not receive them.
    if (i + 1 < places_.size()) sets[i].insert(sets[i].end(), given.begin(), given.end());
  }
  Restore(sets);
}

}  // namespace spin
