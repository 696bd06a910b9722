/*
 * Loads one table's header, definitions and record tab from the open database file, and hands out
 * its records in slot order or in the order of an index. The lists are lazy: OrderList and
 * IndexOrder are the ways in, and a list not yet built is made from runs, from links read with the
 * record tab, or from the index tab itself. CatchUp compares change counters and goes through
 * LoadRecords again when they differ, which resets the lists, runs and key caches together. The
 * table must be open before lists or records are asked for. ReadRecord and the position converters
 * work on top of those lists.
 */
#include "talcdb/storage/table_io.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <string>

#include "dataproc/scope_guard.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_messages.h"

namespace talcdb {

using namespace layout;

// The callback is what builds a list when orderLists_[n] is used: n = 0 gives the slot list, n = 3
// the list of index 2. It captures this, so the object must stay where it was constructed.
TTalcTableIO::TTalcTableIO(TTalcDBFileIO& file, std::string tableName)
    : file_(file), tableName_(std::move(tableName)), orderLists_([this](std::size_t n) {
        if (n == 0)
          BuildSlotList();
        else
          BuildIndexList(static_cast<int>(n) - 1);
      }) {}

TTalcTableIO::~TTalcTableIO() { Unload(); }

// The count rises after Load has returned, so a Load that throws leaves it at 0 and the next Open
// tries again.
void TTalcTableIO::Open() {
  if (useCount_ == 0) Load();
  ++useCount_;
}

// A Close without a matching Open is ignored, so the count cannot go below 0.
void TTalcTableIO::Close() {
  if (useCount_ == 0) return;
  if (--useCount_ == 0) Unload();
}

void TTalcTableIO::CheckLoaded() const { assert(tableIndex_ >= 0 && "table is not loaded"); }

std::int64_t TTalcTableIO::HeaderOffset() const {
  return file_.Directory().HeaderOffset(tableIndex_);
}

void TTalcTableIO::Load() {
  TFileLockGuard lock(file_);
  {
    // Whatever throws before Dismiss runs Unload, which puts tableIndex_ back to -1: a failed load
    // leaves no half-filled table that Loaded would report as usable.
    dataproc::ScopeGuard unloadOnFailure([&] { Unload(); });
    std::vector<std::string> names;
    // With a file that is not open the names stay empty, and the load ends in the table-not-found
    // error below.
    if (file_.IsOpen()) file_.GetTableNames(names);
    int found = -1;
    for (std::size_t i = 0; i < names.size() && found < 0; ++i)
      if (SameName(names[i], tableName_)) found = static_cast<int>(i);
    if (found < 0) RaiseDatabaseError(fmt::format(kMsgTableNotFound, tableName_));
    tableIndex_ = found;

    collation_ = &CollationFor(file_.TextForm());
    file_.ReadTableHeader(tableIndex_, header_);
    const int fieldCount = header_.FieldCount();
    const int indexCount = header_.IndexCount();
    fieldDefs_.Clear();
    for (int f = 0; f < fieldCount; ++f) {
      TFieldEntry entry = header_.Field(f);
      TTalcFieldDef& def = fieldDefs_.Add();
      def.Name = entry.name;
      def.FieldType = entry.type;
      def.FieldSize = entry.size;
      def.ExemptFromProcessing = entry.exempt;
    }
    indexDefs_.Clear();
    for (int i = 0; i < indexCount; ++i) {
      TIndexEntry entry = header_.Index(i);
      // Valid key fields are 0 to fieldCount - 1: with 3 fields, a key of 3 or -1 rejects the file
      // before the definition is added.
      for (std::int32_t key : entry.keyFields)
        if (key < 0 || key >= fieldCount) RaiseInvalidDatabase(file_.FileName());
      TTalcIndexDef& def = indexDefs_.Add();
      def.Name = entry.name;
      def.Options = entry.options;
      def.FieldIndexes = entry.keyFields;
    }
    layout_ = ComputeRecordLayout(header_);
    // Needs the header and indexDefs_ complete, since it sizes the per-index vectors from them and
    // takes each key cache's case rule from the definition.
    LoadRecords();
    seenChanges_ = file_.ForeignChanges();
    unloadOnFailure.Dismiss();
  }
}

// Serves the first load and each reload alike, so whatever was derived from the old record tab
// must be reset here. A table with 3 indexes gets 3 entries in the per-index vectors and 4 order
// lists.
void TTalcTableIO::LoadRecords() {
  // Refuses a live record that does not lie inside the file. While the
  // order is being rewritten the chains are not followed (BuildIndexList).
  deletedRecords_ = file_.LoadTableTabs(header_, recordTab_, recordTabBlocks_, indexTabBlocks_,
                                        loadedLinks_, !OrderBeingRewritten());
  // Stamps the links just read with this object's write count; LoadedLinksCurrent compares against
  // it, so one later write is enough to retire them.
  linksWrites_ = file_.OwnWrites();
  indexTabBlocks_.resize(static_cast<std::size_t>(header_.IndexCount()));
  loadedLinks_.resize(static_cast<std::size_t>(header_.IndexCount()));
  runs_.assign(static_cast<std::size_t>(header_.IndexCount()), std::nullopt);
  orderLists_.Reset(static_cast<std::size_t>(header_.IndexCount()) + 1);
  keyCaches_.clear();
  for (int i = 0; i < indexDefs_.Count(); ++i)
    keyCaches_.emplace_back(*collation_, indexDefs_.Items(i).Has(tiCaseInsensitive));
  outOfOrder_.assign(static_cast<std::size_t>(indexDefs_.Count()), false);
}

// Walking the record tab upwards leaves the list sorted by slot, which the binary searches in
// SlotPosition and CursorToSlotOrder rely on. With slots 0, 2 and 3 live and 1 deleted, slot 2
// stands at position 1.
void TTalcTableIO::BuildSlotList() {
  TEntryList& slots = orderLists_.Fresh(0);
  slots.reserve(recordTab_.size());
  for (std::size_t slot = 0; slot < recordTab_.size(); ++slot)
    if (recordTab_[slot].Live())
      slots.push_back({recordTab_[slot].dataOffset, static_cast<std::int32_t>(slot)});
}

void TTalcTableIO::BuildIndexList(int i) {
  TFileLockGuard lock(file_);
  // Built from the file as it is now, which the record tab must match.
  CatchUp();
  // Taken after CatchUp because a reload there resets the lists, and a reference fetched earlier
  // could be left pointing at a dropped one.
  TEntryList& list = orderLists_.Fresh(static_cast<std::size_t>(i) + 1);
  outOfOrder_[static_cast<std::size_t>(i)] = false;
  // A first block of 0 means the index has no tab, so there is no chain to follow and no block
  // offsets to keep.
  if (header_.IndexFirstBlock(i) == 0) {
    indexTabBlocks_[static_cast<std::size_t>(i)].clear();
    return;
  }
  TIntegerAry& blocks = indexTabBlocks_[static_cast<std::size_t>(i)];
  if (OrderBeingRewritten()) {
    // The chains may be half rewritten: every live record, sorted below.
    file_.LoadIndexTabBlocks(header_, i, blocks);
    list = OrderList(0);
  } else if (!FollowChain(i, list)) {
    orderLists_.Invalidate();  // not built; tried again at the next use
    RaiseInvalidDatabase(file_.FileName());
  }
  if (!OrderTrusted() || verifyOrder_) CheckIndexOrder(i);
}

bool TTalcTableIO::LoadedLinksCurrent() const { return linksWrites_ == file_.OwnWrites(); }

// Tries the cheapest source first: runs already made, then the loaded links, then a fresh read of
// the index tab. The first two are taken out of their members even if they turn out to be stale.
bool TTalcTableIO::FollowChain(int i, TEntryList& list) {
  // The live count when list 0 is there to tell it, otherwise the number of slots, which is an
  // upper bound.
  list.reserve(orderLists_.Built(0) ? orderLists_.Get(0).size() : recordTab_.size());
  // Takes a half-open range of consecutive slots: (4, 7) with slot 5 deleted adds slots 4 and 6.
  const auto take = [&](std::int32_t first, std::int32_t end) {
    for (std::int32_t slot = first; slot < end; ++slot)
      if (recordTab_[static_cast<std::size_t>(slot)].Live())
        list.push_back({recordTab_[static_cast<std::size_t>(slot)].dataOffset, slot});
  };
  // The runs, or else the links, read with the record tab serve once; a
  // later build (after a write, or a failed one) reads the tab again.
  std::optional<TIndexRuns> runs = std::move(runs_[static_cast<std::size_t>(i)]);
  // Moving out of an optional leaves it engaged, so without this reset MakeRuns could take the
  // emptied runs for finished ones.
  runs_[static_cast<std::size_t>(i)].reset();
  TIndexLinks links = std::move(loadedLinks_[static_cast<std::size_t>(i)]);
  loadedLinks_[static_cast<std::size_t>(i)].clear();
  if (runs && LoadedLinksCurrent()) {
    runs->ForEachRun(take);  // live slots only
    return true;
  }
  // The links are indexed by slot without a bounds check, so there must be exactly one for each
  // slot of the record tab.
  if (LoadedLinksCurrent() && links.size() == recordTab_.size() &&
      !indexTabBlocks_[static_cast<std::size_t>(i)].empty()) {
    return FollowIndexChain(
        header_.IndexHead(i), static_cast<std::int64_t>(links.size()), recordTab_,
        [&](std::int32_t slot) { return links[static_cast<std::size_t>(slot)]; }, take);
  }
  TIndexTabItems items;
  file_.LoadIndexTab(header_, i, indexTabBlocks_[static_cast<std::size_t>(i)], items);
  return FollowIndexChain(
      header_.IndexHead(i), static_cast<std::int64_t>(items.size()), recordTab_,
      [&](std::int32_t slot) { return items[static_cast<std::size_t>(slot)].next; }, take);
}

bool TTalcTableIO::MakeRuns(int i) {
  std::optional<TIndexRuns>& runs = runs_[static_cast<std::size_t>(i)];
  // When the chain may need checking or sorting, runs would give the file's order instead of the
  // collation's. The caller then falls back to OrderList, whose build does that work.
  if (!LoadedLinksCurrent() || OrderBeingRewritten() || !OrderTrusted() || verifyOrder_)
    return false;
  // Tested after the conditions above, so runs made before a write of this object are not handed
  // out again.
  if (runs) return true;
  TIndexLinks& links = loadedLinks_[static_cast<std::size_t>(i)];
  if (header_.IndexFirstBlock(i) == 0 || links.size() != recordTab_.size() ||
      indexTabBlocks_[static_cast<std::size_t>(i)].empty())
    return false;
  // The reserve guesses one run per 8 slots: 1600 links make room for 201 runs.
  TIndexRuns made;
  // Records mostly arrive in key order: runs of 16 slots and more are the
  // rule (about 25 in the English thesaurus).
  made.reserve(links.size() / 8 + 1);
  const bool whole = FollowIndexChain(
      header_.IndexHead(i), static_cast<std::int64_t>(links.size()), recordTab_,
      [&](std::int32_t slot) { return links[static_cast<std::size_t>(slot)]; },
      [&](std::int32_t first, std::int32_t end) {
        // With nothing deleted a whole range goes in at once. The count dates from the load, which
        // is good enough because stale links were refused above.
        if (deletedRecords_ == 0) {
          made.AddRun(first, end);
          return;
        }
        // The runs hold live slots only: a deleted record splits a run.
        for (std::int32_t slot = first; slot < end; ++slot)
          if (recordTab_[static_cast<std::size_t>(slot)].Live()) made.Add(slot);
      });
  // The links are left in place, so the list's build follows the same chain and raises the error.
  if (!whole) return false;
  runs = std::move(made);
  links = TIndexLinks();
  return true;
}

// List 0 comes first so that FollowChain can reserve by the live count.
void TTalcTableIO::BuildAllLists() {
  if (!orderLists_.Built(0)) BuildSlotList();
  for (int i = 0; i < header_.IndexCount(); ++i)
    if (!orderLists_.Built(static_cast<std::size_t>(i) + 1)) BuildIndexList(i);
}

bool TTalcTableIO::CatchUp() {
  // Tests for inequality, not for a larger value: MarkStale sets seenChanges_ to all ones to force
  // a reload here.
  if (file_.ForeignChanges() == seenChanges_) return false;
  file_.ReadTableHeader(tableIndex_, header_);
  // The definitions of a table never change; a header that says otherwise
  // is not this table.
  if (header_.FieldCount() != fieldDefs_.Count() || header_.IndexCount() != indexDefs_.Count())
    RaiseInvalidDatabase(file_.FileName());
  LoadRecords();
  // Recorded once the reload has succeeded; if LoadRecords throws, the old value stays and the
  // next call tries again.
  seenChanges_ = file_.ForeignChanges();
  ++reloads_;
  return true;
}

bool TTalcTableIO::Refresh() {
  const bool reloaded = CatchUp();
  BuildAllLists();
  return reloaded;
}

void TTalcTableIO::Synchronize() {
  CheckLoaded();
  TFileLockGuard lock(file_);
  CatchUp();
}

int TTalcTableIO::SlotPosition(std::int32_t slot) {
  const TEntryList& slots = OrderList(0);
  auto it = std::lower_bound(slots.begin(), slots.end(), slot,
                             [](const TListEntry& e, std::int32_t s) { return e.slot < s; });
  if (it == slots.end() || it->slot != slot) return -1;
  return static_cast<int>(it - slots.begin());
}

int TTalcTableIO::LivePosition(std::int32_t slot) {
  const int position = SlotPosition(slot);
  if (position < 0) RaiseDatabaseError(kMsgRecordDeletedElsewhere);
  return position;
}

// Also runs as the clean-up of a failed Load, so it must cope with members filled in part. It
// leaves useCount_ to Open and Close.
void TTalcTableIO::Unload() {
  fieldDefs_.Clear();
  indexDefs_.Clear();
  orderLists_.clear();
  recordTab_.clear();
  recordTabBlocks_.clear();
  indexTabBlocks_.clear();
  loadedLinks_.clear();
  runs_.clear();
  keyCaches_.clear();
  outOfOrder_.clear();
  tableIndex_ = -1;
}

const TEntryList& TTalcTableIO::OrderList(int listNumber) {
  CheckLoaded();
  // A running batch may hold index lists in chunks; they must be back in orderLists_ before one is
  // looked up.
  SettleBatchOrder();
  // A negative number turns into a huge unsigned one here and so fails the range test below.
  const auto n = static_cast<std::size_t>(listNumber);
  if (n >= orderLists_.size()) throw std::out_of_range("order list " + std::to_string(listNumber));
  if (!orderLists_.Built(n)) orderLists_[n];  // builds it
  return orderLists_.Get(n);
}

TIndexOrder TTalcTableIO::IndexOrder(int index) {
  CheckLoaded();
  SettleBatchOrder();
  const auto n = static_cast<std::size_t>(index) + 1;
  // The sign needs its own test: -1 + 1 wraps to 0, which would pass as the slot list.
  if (index < 0 || n >= orderLists_.size())
    throw std::out_of_range("index " + std::to_string(index));
  if (!orderLists_.Built(n)) {
    TFileLockGuard lock(file_);
    CatchUp();
    if (!orderLists_.Built(n) && MakeRuns(index))
      return TIndexOrder(*runs_[static_cast<std::size_t>(index)]);
  }
  return TIndexOrder(OrderList(index + 1));
}

std::shared_ptr<TEntryList> TTalcTableIO::SharedOrderList(int listNumber) {
  // Called for its checks and for building the list, so that Share finds it built.
  OrderList(listNumber);
  return orderLists_.Share(static_cast<std::size_t>(listNumber));
}

// The first index marked primary wins. The -1 for none is also the number ConvertPosition takes
// for slot order.
int TTalcTableIO::PrimaryIndex() const {
  for (int i = 0; i < indexDefs_.Count(); ++i)
    if (indexDefs_.Items(i).Has(tiPrimary)) return i;
  return -1;
}

bool TTalcTableIO::FieldEncrypted(int field) const {
  return file_.Encrypted() && !fieldDefs_.Items(field).ExemptFromProcessing;
}

bool TTalcTableIO::FieldCompressed(int field) const {
  const TTalcFieldDef& def = fieldDefs_.Items(field);
  return file_.Compressed() && IsBlobType(def.FieldType) && !def.ExemptFromProcessing;
}

// ---- Reading ------------------------------------------------------------

void TTalcTableIO::ReadFieldValue(dataproc::TMemoryStream& target, std::int32_t slot, int field) {
  // Records never move, so the data offset kept in memory is the one the
  // record-tab item holds.
  const TTalcFieldDef& def = fieldDefs_.Items(field);
  const bool blob = IsBlobType(def.FieldType);
  const auto width = static_cast<std::int32_t>(blob ? kBlobLocatorSize
                                                    : StoredWidth(def.FieldType, def.FieldSize));
  // at() throws for a slot outside the record tab, and the sum is formed in 64 bits.
  const std::int64_t offset =
      std::int64_t{recordTab_.at(static_cast<std::size_t>(slot)).dataOffset} +
      layout_.fieldPositions[static_cast<std::size_t>(field)];
  const TFieldSite site{tableName_, slot, def.Name};
  file_.ReadFieldAt(target, offset, FieldCompressed(field), FieldEncrypted(field), blob, width,
                    &site);
}

// Copies plain values into the caller's buffers, but for a blob field just tells its stream where
// the locator lies and how it is stored. Inactive items and those without data are left untouched.
void TTalcTableIO::ReadRecord(TFieldBuffers& buffers, const TEntryList& list, int position) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  const TListEntry& entry = list.at(static_cast<std::size_t>(position));
  // In place where the file is mapped; else one read of the whole record.
  const std::uint8_t* image = file_.View(entry.offset, layout_.recordSize);
  if (image == nullptr) {
    readImage_.resize(static_cast<std::size_t>(layout_.recordSize));
    file_.ReadAt(readImage_.data(), entry.offset, layout_.recordSize);
    image = readImage_.data();
  }
  const int count = std::min(buffers.Count(), fieldDefs_.Count());
  for (int f = 0; f < count; ++f) {
    TFieldBufferItem& item = buffers.Item(f);
    if (!item.Active || item.Data == nullptr) continue;
    // From here on a byte position inside the record, hiding the parameter of that name, which
    // counts list entries. A record at 1000 with a field at 24 has that field at 1024.
    const std::int32_t position = layout_.fieldPositions[static_cast<std::size_t>(f)];
    if (item.IsBlobType()) {
      TOptimBlobStream* stream = item.BlobStream();
      stream->SetFile(&file_);
      stream->SetSource(entry.offset + position, FieldEncrypted(f), FieldCompressed(f));
      stream->SetSite(this, entry.slot, f);
    } else {
      const TTalcFieldDef& def = fieldDefs_.Items(f);
      const auto width = static_cast<std::int32_t>(StoredWidth(def.FieldType, def.FieldSize));
      const std::uint8_t* stored = image + position;
      if (FieldEncrypted(f)) {
        // Decoded into a buffer of its own, because image may be the mapped file itself, which
        // must not be changed by a read.
        readValue_.resize(static_cast<std::size_t>(width));
        file_.DecodeValue(stored, readValue_.data(), true, width);
        stored = readValue_.data();
      }
      // The smaller size wins: a stored width of 20 fills a 12-byte buffer with the first 12
      // bytes, and leaves the last 12 of a 32-byte buffer as they were.
      std::memcpy(item.Data, stored, static_cast<std::size_t>(std::min(width, item.Size)));
    }
  }
}

// ---- Positions ----------------------------------------------------------

int TTalcTableIO::SlotOrderPosition(int listNumber, int position) {
  return CursorToSlotOrder(OrderList(listNumber), position);
}

// The list may be a cursor's older copy, so its record can be gone from list 0; the result is then
// -1.
int TTalcTableIO::CursorToSlotOrder(const TEntryList& list, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return -1;
  const std::int32_t slot = list[static_cast<std::size_t>(position)].slot;
  const TEntryList& slots = OrderList(0);
  auto it = std::lower_bound(slots.begin(), slots.end(), slot,
                             [](const TListEntry& e, std::int32_t s) { return e.slot < s; });
  if (it == slots.end() || it->slot != slot) return -1;
  return static_cast<int>(it - slots.begin());
}

int TTalcTableIO::ConvertPosition(int fromIndex, int position, int toIndex) {
  const TEntryList& from = OrderList(fromIndex + 1);
  // Comes before the same-index shortcut, so a position out of range gives -1 there too.
  if (position < 0 || static_cast<std::size_t>(position) >= from.size()) return -1;
  if (fromIndex == toIndex) return position;
  if (toIndex == -1) return CursorToSlotOrder(from, position);
  // Copied out before the other list is asked for, since building that one may reload the table
  // and drop the list from refers to.
  const std::int32_t slot = from[static_cast<std::size_t>(position)].slot;
  const TEntryList& to = OrderList(toIndex + 1);
  // An index's order is not sorted by slot, so this is a linear scan: slot 5 in a list of slots 8,
  // 5, 2 gives 1.
  for (std::size_t k = 0; k < to.size(); ++k)
    if (to[k].slot == slot) return static_cast<int>(k);
  return -1;
}

int TTalcTableIO::IndexToCursor(int index, int position, const TEntryList& list) {
  const TEntryList& order = OrderList(index + 1);
  // Compares addresses, not contents: a caller passing the storage's own list gets its position
  // back unchanged and without a range check, while a copy goes through the scan.
  if (&order == &list) return position;
  if (position < 0 || static_cast<std::size_t>(position) >= order.size()) return -1;
  const std::int32_t slot = order[static_cast<std::size_t>(position)].slot;
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].slot == slot) return static_cast<int>(k);
  return -1;
}

}  // namespace talcdb
