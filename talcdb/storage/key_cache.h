// TKeyCache: the stored key values of one index, decoded, per slot.
//
// Table storage keeps one per index so that the probes of a search compare
// the search key with values in memory instead of reading the probed
// record's key fields from the file at every probe. A slot's values are put
// in when its record is appended (from the bytes written) or at its first
// probe, and dropped when the record is changed or deleted; the table drops
// the whole cache when it loads the table again.
//
// Per key field the cache keeps what the comparisons of that field's stored
// type need:
//   - a text field: its characters before the zero byte as UTF-16, then,
//     when the slot was filled with sort keys, its sort key under the
//     index's collation strength (TCollation::SortKey; two texts compare as
//     their sort keys do byte by byte), else an empty value. Sort keys make
//     the many probes of searches cheap but cost more to make than the one
//     comparison that places a record appended in key order;
//   - another non-blob field: its decoded stored bytes;
//   - a blob field: nothing (it is read from the file at every probe).
// The values of a slot lie one after the other in key-field order, each as a
// 32-bit head (length, and whether it is bytes) and its data, in one arena
// shared by all slots. Beside its place in the arena a slot with sort keys
// keeps the first eight bytes of its first key field's sort key as one
// number (head), so that most probes decide on it without touching the
// arena; a slot whose first key field is a text the collation orders
// without the collator (printable ASCII in the root collation) keeps that
// text's text::RootAsciiHead (asciiHead), for the probes that compare
// without sort keys, with or without sort keys of its own. The entries of the slots lie in pages of
// kPageSlots, each made when a slot of its own is first cached, so that the few probes of one
// search in a large table touch little memory.
//
// Owned by TTalcTableIO; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "talcdb/format/file_collation.h"

namespace talcdb {

class TKeyCache {
 public:
  // One kept value: UTF-16 characters, or bytes.
  struct TValue {
    const char16_t* text = nullptr;
    std::uint32_t length = 0;  // characters, or bytes
    const void* bytes() const { return text; }
  };
  // A cached slot.
  struct TEntry {
    std::uint32_t start = kNone;     // into the arena
    std::uint32_t units : 30 = 0;    // arena units of its values
    std::uint32_t sortKeys : 1 = 0;  // its texts carry sort keys
    std::uint32_t ascii : 1 = 0;     // its first value is a text with asciiHead
    std::uint64_t head = 0;          // see SortKeyHead; 0 without a text first
    std::uint64_t asciiHead = 0;     // see text::RootAsciiHead, when ascii
  };

  // collation: the file's; caseInsensitive: the collation strength of the
  // index's texts.
  explicit TKeyCache(const TCollation& collation, bool caseInsensitive = false)
      : collation_(&collation), caseInsensitive_(caseInsensitive) {}

  // The slot's entry; null when not cached.
  const TEntry* Find(std::int32_t slot) const {
    const auto s = static_cast<std::size_t>(slot);
    const std::size_t page = s / kPageSlots;
    if (page >= pages_.size() || pages_[page] == nullptr) return nullptr;
    const TEntry& entry = pages_[page][s % kPageSlots];
    return entry.start != kNone ? &entry : nullptr;
  }
  // The first of an entry's values, to be read with Next.
  const char16_t* Values(const TEntry& entry) const { return arena_.data() + entry.start; }
  // The value at `at`, which moves on to the next value.
  static TValue Next(const char16_t*& at) {
    const std::uint32_t head = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1])
                                                                       << 16;
    const std::uint32_t length = head & ~kBytesFlag;
    const TValue value{at + 2, length};
    at += 2 + ((head & kBytesFlag) != 0 ? (length + 1) / 2 : length);
    return value;
  }

  // The first eight bytes of a sort key (zero bytes past its end) as a
  // number that orders as the bytes do.
  static std::uint64_t SortKeyHead(std::string_view sortKey);

  // Filling a slot: Begin, one Add per key field in key order, then End.
  // sortKeys: whether AddText makes the texts' sort keys.
  void Begin(bool sortKeys);
  // A text field's value: its stored bytes, in the collation's encoding.
  void AddText(std::string_view text);
  void AddBytes(const void* bytes, std::size_t count);
  void AddNothing();
  const TEntry& End(std::int32_t slot);

  void Forget(std::int32_t slot);
  void Clear();

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::size_t kPageSlots = 256;
  TEntry& EntryOf(std::int32_t slot);
  static constexpr std::uint32_t kBytesFlag = 0x80000000u;  // in a value's head
  void AddHead(std::uint32_t head);

  const TCollation* collation_;
  bool caseInsensitive_;
  std::vector<std::unique_ptr<TEntry[]>> pages_;  // per kPageSlots slots
  std::vector<char16_t> arena_;
  std::size_t begun_ = 0;   // where the slot being filled starts
  std::uint64_t head_ = 0;  // of the slot being filled
  bool sortKeys_ = false;   // of the slot being filled
  bool ascii_ = false;      // of the slot being filled
  std::uint64_t asciiHead_ = 0;
  std::size_t abandoned_ = 0;  // arena units of forgotten slots
  std::u16string text_;        // scratch
  std::string sortKey_;        // scratch
};

}  // namespace talcdb
