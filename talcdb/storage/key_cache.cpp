/*
 * Collects each slot's values at the end of one shared arena and records where they lie. Begin
 * marks the start, the Add calls append one field after another, and End stores the range in the
 * slot's entry. Forgetting a slot only counts its units as abandoned; a later Begin may then empty
 * the whole cache, so no entry or value pointer may be kept across a Begin.
 */
#include "talcdb/storage/key_cache.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "text/root_ascii_order.h"

namespace talcdb {

namespace {

// Past this many arena units, forgotten slots are reclaimed by starting
// again empty once they are the larger part.
constexpr std::size_t kReclaimUnits = std::size_t{1} << 20;
// Arena positions are 32-bit.
constexpr std::size_t kMaxUnits = std::size_t{1} << 31;

}  // namespace

// The first byte ends up highest and missing bytes count as zero: "AB" gives 0x4142000000000000.
// Equal heads therefore do not prove equal keys.
std::uint64_t TKeyCache::SortKeyHead(std::string_view sortKey) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    head <<= 8;
    if (i < sortKey.size()) head |= static_cast<unsigned char>(sortKey[i]);
  }
  return head;
}

void TKeyCache::Begin(bool sortKeys) {
  // With 3,000,000 units in the arena, 1,600,000 abandoned ones trigger this. It must come before
  // begun_ is taken, since it empties the arena.
  if ((abandoned_ > kReclaimUnits && abandoned_ * 2 > arena_.size()) || arena_.size() > kMaxUnits)
    Clear();
  begun_ = arena_.size();
  head_ = 0;
  sortKeys_ = sortKeys;
  ascii_ = false;
  asciiHead_ = 0;
}

void TKeyCache::AddHead(std::uint32_t head) {
  arena_.push_back(static_cast<char16_t>(head & 0xFFFF));
  arena_.push_back(static_cast<char16_t>(head >> 16));
}

void TKeyCache::AddText(std::string_view text) {
  assert(text.size() < kBytesFlag);
  // Taken before AddHead grows the arena, after which no value would look like the first.
  const bool first = arena_.size() == begun_;
  collation_->ToUtf16(text, text_);
  AddHead(static_cast<std::uint32_t>(text_.size()));
  arena_.insert(arena_.end(), text_.begin(), text_.end());
  if (first && collation_->ComparesDirectly(text_)) {
    ascii_ = true;
    asciiHead_ = text::RootAsciiHead(text_);
  }
  if (!sortKeys_) {
    // The empty value keeps two values per text, so readers stepping with Next stay aligned.
    AddBytes(nullptr, 0);
    return;
  }
  collation_->SortKey(text_, caseInsensitive_, sortKey_);
  if (first) head_ = SortKeyHead(sortKey_);
  AddBytes(sortKey_.data(), sortKey_.size());
}

void TKeyCache::AddBytes(const void* bytes, std::size_t count) {
  assert(count < kBytesFlag);
  AddHead(static_cast<std::uint32_t>(count) | kBytesFlag);
  const std::size_t at = arena_.size();
  // Rounds up to whole units: 3 bytes take 2 units, the last byte left zero.
  arena_.resize(at + (count + 1) / 2, 0);
  if (count > 0) std::memcpy(arena_.data() + at, bytes, count);
}

void TKeyCache::AddNothing() { AddHead(0); }

TKeyCache::TEntry& TKeyCache::EntryOf(std::int32_t slot) {
  const std::size_t page = static_cast<std::size_t>(slot) / kPageSlots;
  if (page >= pages_.size()) pages_.resize(page + 1);
  if (pages_[page] == nullptr) pages_[page] = std::make_unique<TEntry[]>(kPageSlots);
  return pages_[page][static_cast<std::size_t>(slot) % kPageSlots];
}

const TKeyCache::TEntry& TKeyCache::End(std::int32_t slot) {
  assert(slot >= 0);
  // Counts the units of a slot being refilled as abandoned before its entry is overwritten.
  Forget(slot);
  TEntry& entry = EntryOf(slot);
  entry.start = static_cast<std::uint32_t>(begun_);
  entry.units = static_cast<std::uint32_t>(arena_.size() - begun_);
  entry.sortKeys = sortKeys_ ? 1 : 0;
  entry.ascii = ascii_ ? 1 : 0;
  entry.head = head_;
  entry.asciiHead = asciiHead_;
  return entry;
}

void TKeyCache::Forget(std::int32_t slot) {
  TEntry* entry = const_cast<TEntry*>(Find(slot));
  if (entry == nullptr) return;
  abandoned_ += entry->units;
  *entry = {};
}

void TKeyCache::Clear() {
  pages_.clear();
  arena_.clear();
  begun_ = 0;
  abandoned_ = 0;
}

}  // namespace talcdb
