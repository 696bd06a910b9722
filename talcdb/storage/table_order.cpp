// The order of a table's indexes against the file's collation: checking it
// as the table loads, sorting an index found out of order in memory, and
// rewriting the chains in the file.
#include <algorithm>
#include <cstring>

#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/format/layout.h"
#include "talcdb/storage/table_io.h"

namespace talcdb {

using namespace layout;

// True only while the extension record marks the order as changing. A file without that record has
// nowhere to keep the mark, so it answers false.
bool TTalcTableIO::OrderBeingRewritten() const {
  return file_.HasExtensionRecord() &&
         file_.TextForm().order == TExtensionRecord::TOrder::kChanging;
}

// The chains are taken as sorted only when the file says its order is complete and it was made by
// the same collator version. Another version may sort the same texts differently, and a file
// without an extension record names none, so both fail here.
bool TTalcTableIO::OrderTrusted() const {
  if (!file_.HasExtensionRecord()) return false;
  const TExtensionRecord& form = file_.TextForm();
  return form.order == TExtensionRecord::TOrder::kComplete &&
         form.collatorVersion == collation_->Version();
}

// An index number out of range answers false. List 0 belongs to no index, hence the shift by one,
// and the flag must be read after OrderList.
bool TTalcTableIO::IndexOutOfOrder(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= outOfOrder_.size()) return false;
  OrderList(index + 1);  // the order is checked as the list is built
  return outOfOrder_[static_cast<std::size_t>(index)];
}

// Compares the keys of two records field by field and stops at the first difference; a negative
// result puts slot a before slot b.
int TTalcTableIO::CompareSlots(int index, std::int32_t a, std::int32_t b) {
  TKeyCache& cache = keyCaches_[static_cast<std::size_t>(index)];
  // Filling one slot may start the cache again empty; the second fill of
  // the other one then finds room without that.
  CachedKeys(index, a, true);
  CachedKeys(index, b, true);
  if (cache.Find(a) == nullptr) CachedKeys(index, a, true);
  // Both entries are looked up only after the last fill, since a fill may empty the cache and
  // leave earlier pointers stale.
  const char16_t* atA = cache.Values(*cache.Find(a));
  const char16_t* atB = cache.Values(*cache.Find(b));
  const TTalcIndexDef& def = indexDefs_.Items(index);
  const bool caseInsensitive = def.Has(tiCaseInsensitive);
  int d = 0;
  for (std::size_t k = 0; k < def.FieldIndexes.size() && d == 0; ++k) {
    const int field = def.FieldIndexes[k];
    const auto type = static_cast<TFieldType>(fieldDefs_.Items(field).FieldType);
    // The cache holds only an empty placeholder for a blob. It is stepped over to stay aligned
    // with the fields, and the value is read from the record.
    if (IsBlobType(type)) {
      TKeyCache::Next(atA);
      TKeyCache::Next(atB);
      ReadFieldValue(scratch_, a, field);
      // Copied because the next read reuses scratch_.
      const std::string first(reinterpret_cast<const char*>(scratch_.Memory()),
                              scratch_.Bytes().size());
      ReadFieldValue(scratch_, b, field);
      d = CompareValues({first.data(), first.size()}, {scratch_.Memory(), scratch_.Bytes().size()},
                        false, caseInsensitive, type, *collation_);
    } else if (IsTextType(type)) {
      // A text takes two cache values, the text and then its sort key; the text is skipped.
      TKeyCache::Next(atA);
      TKeyCache::Next(atB);
      const TKeyCache::TValue keyA = TKeyCache::Next(atA);
      const TKeyCache::TValue keyB = TKeyCache::Next(atB);
      const std::size_t n = std::min(keyA.length, keyB.length);
      const int r = n == 0 ? 0 : std::memcmp(keyA.bytes(), keyB.bytes(), n);
      // When the shared bytes are equal the shorter key sorts first: 01 02 comes before 01 02 03.
      d = r != 0 ? (r < 0 ? -1 : 1) : (keyA.length < keyB.length ? -1 : keyA.length > keyB.length);
    } else {
      const TKeyCache::TValue valueA = TKeyCache::Next(atA);
      const TKeyCache::TValue valueB = TKeyCache::Next(atB);
      d = CompareValues({valueA.bytes(), valueA.length}, {valueB.bytes(), valueB.length}, false,
                        caseInsensitive, type, *collation_);
    }
  }
  // Turned round once for the whole key, so callers test the sign alike for both directions.
  return def.Has(tiDescending) ? -d : d;
}

// Compares neighbours only; equal keys count as ordered. At the first wrong pair the index is
// flagged and its list sorted in memory, while the file keeps its chain.
void TTalcTableIO::CheckIndexOrder(int index) {
  TEntryList& list = orderLists_[static_cast<std::size_t>(index) + 1];
  bool ordered = true;
  for (std::size_t k = 1; k < list.size() && ordered; ++k)
    ordered = CompareSlots(index, list[k - 1].slot, list[k].slot) <= 0;
  if (ordered) return;
  outOfOrder_[static_cast<std::size_t>(index)] = true;
  // Equal keys keep the order the chain gave them.
  std::stable_sort(list.begin(), list.end(), [&](const TListEntry& x, const TListEntry& y) {
    return CompareSlots(index, x.slot, y.slot) < 0;
  });
}

// Writes the order of the lists in memory back as chains and returns how many indexes differed.
// Refresh runs under the lock, so no other opener can write between catching up and rewriting.
int TTalcTableIO::RewriteIndexOrder() {
  CheckLoaded();
  TFileLockGuard lock(file_);
  Refresh();
  const auto total = static_cast<std::int32_t>(recordTab_.size());
  int changedIndexes = 0;
  for (int i = 0; i < indexDefs_.Count(); ++i) {
    TIntegerAry& blocks = indexTabBlocks_[static_cast<std::size_t>(i)];
    // Without its tab the index orders nothing (see LinkNewRecord).
    if (static_cast<std::int64_t>(blocks.size()) * kItemsPerBlock < total || total == 0) continue;
    const TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    // Starting every link at the end mark closes the chain after the last entry: a list of slots
    // 2, 0, 1 gives next[2] = 0, next[0] = 1 and next[1] = kEndOfChain.
    std::vector<std::int32_t> next(static_cast<std::size_t>(total), kEndOfChain);
    for (std::size_t k = 0; k + 1 < list.size(); ++k)
      next[static_cast<std::size_t>(list[k].slot)] = list[k + 1].slot;
    // Items of deleted slots are left as they are: no chain reaches them.
    TIndexTabItems items;
    TIntegerAry loaded;
    file_.LoadIndexTab(header_, i, loaded, items);
    bool changed = false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kItemsPerBlock) * kIndexTabItemSize);
    for (std::size_t block = 0; block < blocks.size(); ++block) {
      const std::int32_t first = static_cast<std::int32_t>(block) * kItemsPerBlock;
      // The last block in use may be partly filled, and the tab may have more blocks than the
      // records need.
      const std::int32_t count = std::min<std::int32_t>(kItemsPerBlock, total - first);
      if (count <= 0) break;
      bool blockChanged = false;
      for (std::int32_t n = 0; n < count; ++n) {
        const std::int32_t slot = first + n;
        const TIndexTabItem& old = items[static_cast<std::size_t>(slot)];
        const bool live = recordTab_[static_cast<std::size_t>(slot)].Live();
        const std::int32_t link = live ? next[static_cast<std::size_t>(slot)] : old.next;
        // A wrong slot number in an item also causes a rewrite, even when its link is right.
        blockChanged = blockChanged || old.slot != slot || old.next != link;
        PutInt32(&bytes[static_cast<std::size_t>(n) * kIndexTabItemSize], slot);
        PutInt32(&bytes[static_cast<std::size_t>(n) * kIndexTabItemSize + 4], link);
      }
      // Blocks that already match are not written, so a second run leaves the file as it is.
      if (!blockChanged) continue;
      changed = true;
      file_.WriteAt(bytes.data(), std::int64_t{blocks[block]} + kTabItems,
                    std::int64_t{count} * kIndexTabItemSize);
    }
    const std::int32_t head = list.empty() ? kEndOfChain : list.front().slot;
    // Compared before the new head is set, or a change of the head alone would go unnoticed.
    changed = changed || header_.IndexHead(i) != head;
    header_.SetIndexHead(i, head);
    outOfOrder_[static_cast<std::size_t>(i)] = false;
    changedIndexes += changed ? 1 : 0;
  }
  // The heads of all indexes lie in this one header, so it is written once, after the tab blocks.
  if (changedIndexes > 0) file_.WriteTableHeader(tableIndex_, header_);
  return changedIndexes;
}

}  // namespace talcdb
