#include "spin/kept_copy_sets.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace spin {

namespace {

std::uint32_t PopcountAndPlain(const std::uint64_t* a, const std::uint64_t* b, std::size_t words) {
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < words; ++i) count += std::popcount(a[i] & b[i]);
  return count;
}

#if defined(__x86_64__)
// The same count through the processor's popcount instructions, which the
// baseline x86-64 target lacks; PopcountAnd chooses at run time.
__attribute__((target("popcnt"))) std::uint32_t PopcountAndScalar(const std::uint64_t* a,
                                                                  const std::uint64_t* b,
                                                                  std::size_t words) {
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < words; ++i) count += std::popcount(a[i] & b[i]);
  return count;
}

__attribute__((target("avx512f,avx512vpopcntdq"))) std::uint32_t PopcountAndWide(
    const std::uint64_t* a, const std::uint64_t* b, std::size_t words) {
  __m512i sum = _mm512_setzero_si512();
  std::size_t i = 0;
  for (; i + 8 <= words; i += 8) {
    const __m512i both = _mm512_and_si512(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i));
    sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
  }
  if (i < words) {
    const __mmask8 rest = static_cast<__mmask8>((1U << (words - i)) - 1);
    const __m512i both = _mm512_and_si512(_mm512_maskz_loadu_epi64(rest, a + i),
                                          _mm512_maskz_loadu_epi64(rest, b + i));
    sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
  }
  std::uint64_t lanes[8];
  _mm512_storeu_si512(lanes, sum);
  std::uint64_t count = 0;
  for (std::uint64_t lane : lanes) count += lane;
  return static_cast<std::uint32_t>(count);
}

using PopcountAndFunction = std::uint32_t (*)(const std::uint64_t*, const std::uint64_t*,
                                              std::size_t);

PopcountAndFunction ChoosePopcountAnd() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512f")) {
    return PopcountAndWide;
  }
  if (__builtin_cpu_supports("popcnt")) return PopcountAndScalar;
  return PopcountAndPlain;
}
#else
using PopcountAndFunction = std::uint32_t (*)(const std::uint64_t*, const std::uint64_t*,
                                              std::size_t);
PopcountAndFunction ChoosePopcountAnd() { return PopcountAndPlain; }
#endif

}  // namespace

std::uint32_t KeptCopySets::Number(std::uint64_t hash) {
  if (2 * (static_cast<std::size_t>(numbered_) + 1) > slotIds_.size()) {
    const std::size_t size = std::max<std::size_t>(1024, 2 * slotIds_.size());
    std::vector<std::uint64_t> hashes(size);
    std::vector<std::uint32_t> ids(size, kNoId);
    for (std::size_t s = 0; s < slotIds_.size(); ++s) {
      if (slotIds_[s] == kNoId) continue;
      std::size_t t = slotHashes_[s] & (size - 1);
      while (ids[t] != kNoId) t = (t + 1) & (size - 1);
      hashes[t] = slotHashes_[s];
      ids[t] = slotIds_[s];
    }
    slotHashes_.swap(hashes);
    slotIds_.swap(ids);
  }
  const std::size_t mask = slotIds_.size() - 1;
  std::size_t s = hash & mask;  // the hashes are already mixed
  while (slotIds_[s] != kNoId) {
    if (slotHashes_[s] == hash) return slotIds_[s];
    s = (s + 1) & mask;
  }
  slotHashes_[s] = hash;
  slotIds_[s] = numbered_;
  return numbered_++;
}

void KeptCopySets::SetCandidate(const std::vector<std::uint64_t>& hashes) {
  candidateIds_.clear();
  candidateTop_ = 0;
  for (std::uint64_t& word : candidateBitmap_) word = 0;
  for (std::uint64_t hash : hashes) {
    const std::uint32_t id = Number(hash);
    if (id / 64 >= candidateBitmap_.size()) candidateBitmap_.resize(id / 64 + 1, 0);
    std::uint64_t& word = candidateBitmap_[id / 64];
    const std::uint64_t bit = std::uint64_t{1} << (id % 64);
    if (word & bit) continue;
    word |= bit;
    candidateIds_.push_back(id);
    candidateTop_ = std::max(candidateTop_, id);
  }
}

void KeptCopySets::SharedCounts(std::vector<std::uint32_t>& shared) const {
  static const PopcountAndFunction popcountAnd = ChoosePopcountAnd();
  shared.resize(kept_.size());
  const std::uint64_t* candidate = candidateBitmap_.data();
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    const Kept& set = kept_[i];
    if (set.bitmap) {
      // A kept bitmap is never longer than the candidate's: it grows with the numbers met.
      shared[i] = popcountAnd(bitmapWords_.data() + set.offset, candidate, set.length);
      continue;
    }
    std::uint32_t count = 0;
    for (std::size_t k = 0; k < set.length; ++k) {
      const std::uint32_t id = listIds_[set.offset + k];
      count += (candidate[id / 64] >> (id % 64)) & 1U;
    }
    shared[i] = count;
  }
}

void KeptCopySets::KeepCandidate() {
  Kept set;
  set.size = static_cast<std::uint32_t>(candidateIds_.size());
  const std::size_t words = candidateIds_.empty() ? 0 : candidateTop_ / 64 + 1;
  set.bitmap = words <= candidateIds_.size();
  if (set.bitmap) {
    set.offset = bitmapWords_.size();
    set.length = words;
    bitmapWords_.insert(bitmapWords_.end(), candidateBitmap_.begin(),
                        candidateBitmap_.begin() + static_cast<std::ptrdiff_t>(words));
  } else {
    set.offset = listIds_.size();
    set.length = candidateIds_.size();
    listIds_.insert(listIds_.end(), candidateIds_.begin(), candidateIds_.end());
  }
  kept_.push_back(set);
}

}  // namespace spin
