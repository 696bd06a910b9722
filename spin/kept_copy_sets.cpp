#include "spin/kept_copy_sets.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace spin {

namespace {

// The shared count of a candidate bitmap with a kept list of ids: one bit test an id.
inline std::uint32_t SharedWithList(const std::uint32_t* ids, std::size_t length,
                                    const std::uint64_t* candidate) {
  std::uint32_t count = 0;
  for (std::size_t k = 0; k < length; ++k) count += (candidate[ids[k] / 64] >> (ids[k] % 64)) & 1U;
  return count;
}

// The shared counts of the candidate with every kept set; a kept bitmap is
// never longer than the candidate's, which grows with the numbers met. Kept
// once for any processor, and again for processors with a popcount
// instruction of their own (which the baseline x86-64 target lacks) and with
// AVX-512's, chosen at run time.
using CountShared = void (*)(const KeptSetPlace* places, std::size_t count,
                             const std::uint64_t* words, const std::uint32_t* ids,
                             const std::uint64_t* candidate, std::uint32_t* shared);

void CountSharedPlain(const KeptSetPlace* places, std::size_t count, const std::uint64_t* words,
                      const std::uint32_t* ids, const std::uint64_t* candidate,
                      std::uint32_t* shared) {
  for (std::size_t i = 0; i < count; ++i) {
    const KeptSetPlace& set = places[i];
    if (!set.bitmap) {
      shared[i] = SharedWithList(ids + set.offset, set.length, candidate);
      continue;
    }
    std::uint32_t n = 0;
    for (std::size_t w = 0; w < set.length; ++w)
      n += std::popcount(words[set.offset + w] & candidate[w]);
    shared[i] = n;
  }
}

#if defined(__x86_64__)
__attribute__((target("popcnt"))) void CountSharedScalar(
    const KeptSetPlace* places, std::size_t count, const std::uint64_t* words,
    const std::uint32_t* ids, const std::uint64_t* candidate, std::uint32_t* shared) {
  for (std::size_t i = 0; i < count; ++i) {
    const KeptSetPlace& set = places[i];
    if (!set.bitmap) {
      shared[i] = SharedWithList(ids + set.offset, set.length, candidate);
      continue;
    }
    std::uint32_t n = 0;
    for (std::size_t w = 0; w < set.length; ++w)
      n += std::popcount(words[set.offset + w] & candidate[w]);
    shared[i] = n;
  }
}

__attribute__((target("avx512f,avx512vpopcntdq"))) void CountSharedWide(
    const KeptSetPlace* places, std::size_t count, const std::uint64_t* words,
    const std::uint32_t* ids, const std::uint64_t* candidate, std::uint32_t* shared) {
  for (std::size_t i = 0; i < count; ++i) {
    const KeptSetPlace& set = places[i];
    if (!set.bitmap) {
      shared[i] = SharedWithList(ids + set.offset, set.length, candidate);
      continue;
    }
    const std::uint64_t* a = words + set.offset;
    __m512i sum = _mm512_setzero_si512();
    std::size_t w = 0;
    for (; w + 8 <= set.length; w += 8) {
      const __m512i both =
          _mm512_and_si512(_mm512_loadu_si512(a + w), _mm512_loadu_si512(candidate + w));
      sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
    }
    if (w < set.length) {
      const auto rest = static_cast<__mmask8>((1U << (set.length - w)) - 1);
      const __m512i both = _mm512_and_si512(_mm512_maskz_loadu_epi64(rest, a + w),
                                            _mm512_maskz_loadu_epi64(rest, candidate + w));
      sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
    }
    // Summed through memory: the folding intrinsics trip GCC 12's
    // uninitialised-value warning inside its own header.
    std::uint64_t lanes[8];
    _mm512_storeu_si512(lanes, sum);
    shared[i] = static_cast<std::uint32_t>(lanes[0] + lanes[1] + lanes[2] + lanes[3] + lanes[4] +
                                           lanes[5] + lanes[6] + lanes[7]);
  }
}

CountShared ChooseCountShared() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512f")) {
    return CountSharedWide;
  }
  if (__builtin_cpu_supports("popcnt")) return CountSharedScalar;
  return CountSharedPlain;
}
#else
CountShared ChooseCountShared() { return CountSharedPlain; }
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
  static const CountShared count = ChooseCountShared();
  shared.resize(kept_.size());
  count(kept_.data(), kept_.size(), bitmapWords_.data(), listIds_.data(), candidateBitmap_.data(),
        shared.data());
}

void KeptCopySets::KeepCandidate() {
  KeptSetPlace set;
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
