#include "talcdb/storage/table_io.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "talcdb/format/blob_area.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"
#include "talcdb/storage/file_lock_guard.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_messages.h"

namespace talcdb {

using namespace layout;

TTalcTableIO::TTalcTableIO(TTalcDBFileIO& file, std::string tableName)
    : file_(file), tableName_(std::move(tableName)) {}

TTalcTableIO::~TTalcTableIO() { Unload(); }

void TTalcTableIO::Open() {
  if (useCount_ == 0) Load();
  ++useCount_;
}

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
  try {
    std::vector<std::string> names;
    if (file_.IsOpen()) file_.GetTableNames(names);
    int found = -1;
    for (std::size_t i = 0; i < names.size() && found < 0; ++i)
      if (SameName(names[i], tableName_)) found = static_cast<int>(i);
    if (found < 0) RaiseDatabaseError(FormatMessage(kMsgTableNotFound, tableName_));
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
      for (std::int32_t key : entry.keyFields)
        if (key < 0 || key >= fieldCount) RaiseInvalidDatabase(file_.FileName());
      TTalcIndexDef& def = indexDefs_.Add();
      def.Name = entry.name;
      def.Options = entry.options;
      def.FieldIndexes = entry.keyFields;
    }
    layout_ = ComputeRecordLayout(header_);
    BuildOrderLists();
  } catch (...) {
    Unload();
    throw;
  }
}

void TTalcTableIO::BuildOrderLists() {
  file_.LoadRecordTab(header_, recordTab_, recordTabBlocks_);
  // A record must lie inside the file, or reading it would fail later.
  const std::int64_t fileSize = file_.FileSize();
  orderLists_.assign(static_cast<std::size_t>(header_.IndexCount()) + 1, {});
  orderLists_[0].reserve(recordTab_.size());
  for (std::size_t slot = 0; slot < recordTab_.size(); ++slot) {
    const TRecordTabItem& item = recordTab_[slot];
    if (!item.Live()) continue;
    if (item.dataOffset < kFixedPartSize ||
        item.dataOffset + std::int64_t{layout_.recordSize} > fileSize)
      RaiseInvalidDatabase(file_.FileName());
    orderLists_[0].push_back({item.dataOffset, static_cast<std::int32_t>(slot)});
  }
  keyCaches_.clear();
  for (int i = 0; i < indexDefs_.Count(); ++i)
    keyCaches_.emplace_back(*collation_, indexDefs_.Items(i).Has(tiCaseInsensitive));
  outOfOrder_.assign(static_cast<std::size_t>(indexDefs_.Count()), false);
  const bool trusted = OrderTrusted();
  const bool rewriting = file_.HasExtensionRecord() &&
                         file_.TextForm().order == TExtensionRecord::TOrder::kChanging;
  indexTabBlocks_.assign(static_cast<std::size_t>(header_.IndexCount()), {});
  for (int i = 0; i < header_.IndexCount(); ++i) {
    if (header_.IndexFirstBlock(i) == 0) continue;
    TIndexTabItems items;
    file_.LoadIndexTab(header_, i, indexTabBlocks_[i], items);
    TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    if (rewriting) {
      // The chains may be half rewritten: every live record, sorted below.
      list = orderLists_[0];
    } else {
      auto chain = WalkIndexChain(header_.IndexHead(i), items, recordTab_);
      if (!chain) RaiseInvalidDatabase(file_.FileName());
      list.reserve(chain->size());
      for (std::int32_t slot : *chain) list.push_back({recordTab_[slot].dataOffset, slot});
    }
    if (!trusted) CheckIndexOrder(i);
  }
}

void TTalcTableIO::Unload() {
  fieldDefs_.Clear();
  indexDefs_.Clear();
  orderLists_.clear();
  recordTab_.clear();
  recordTabBlocks_.clear();
  indexTabBlocks_.clear();
  keyCaches_.clear();
  outOfOrder_.clear();
  tableIndex_ = -1;
}

const TEntryList& TTalcTableIO::OrderList(int listNumber) {
  CheckLoaded();
  if (static_cast<std::size_t>(listNumber) >= orderLists_.size()) {
    TFileLockGuard lock(file_);
    BuildOrderLists();
  }
  return orderLists_.at(static_cast<std::size_t>(listNumber));
}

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
  const std::int64_t offset =
      std::int64_t{recordTab_.at(static_cast<std::size_t>(slot)).dataOffset} +
      layout_.fieldPositions[static_cast<std::size_t>(field)];
  file_.ReadFieldAt(target, offset, FieldCompressed(field), FieldEncrypted(field), blob, width);
}

void TTalcTableIO::ReadRecord(TFieldBuffers& buffers, const TEntryList& list, int position) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  const TListEntry& entry = list.at(static_cast<std::size_t>(position));
  std::vector<std::uint8_t> image(static_cast<std::size_t>(layout_.recordSize));
  file_.ReadAt(image.data(), entry.offset, layout_.recordSize);
  const int count = std::min(buffers.Count(), fieldDefs_.Count());
  for (int f = 0; f < count; ++f) {
    TFieldBufferItem& item = buffers.Item(f);
    if (!item.Active || item.Data == nullptr) continue;
    const std::int32_t position = layout_.fieldPositions[static_cast<std::size_t>(f)];
    if (item.IsBlobType()) {
      TOptimBlobStream* stream = item.BlobStream();
      stream->SetFile(&file_);
      stream->SetSource(entry.offset + position, FieldEncrypted(f), FieldCompressed(f));
    } else {
      const TTalcFieldDef& def = fieldDefs_.Items(f);
      const auto width = static_cast<std::int32_t>(StoredWidth(def.FieldType, def.FieldSize));
      std::vector<std::uint8_t> value(static_cast<std::size_t>(width));
      file_.DecodeValue(image.data() + position, value.data(), FieldEncrypted(f), width);
      std::memcpy(item.Data, value.data(), static_cast<std::size_t>(std::min(width, item.Size)));
    }
  }
}

// ---- Positions ----------------------------------------------------------

int TTalcTableIO::SlotOrderPosition(int listNumber, int position) {
  return CursorToSlotOrder(OrderList(listNumber), position);
}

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
  if (position < 0 || static_cast<std::size_t>(position) >= from.size()) return -1;
  if (fromIndex == toIndex) return position;
  if (toIndex == -1) return CursorToSlotOrder(from, position);
  const std::int32_t slot = from[static_cast<std::size_t>(position)].slot;
  const TEntryList& to = OrderList(toIndex + 1);
  for (std::size_t k = 0; k < to.size(); ++k)
    if (to[k].slot == slot) return static_cast<int>(k);
  return -1;
}

int TTalcTableIO::IndexToCursor(int index, int position, const TEntryList& list) {
  const TEntryList& order = OrderList(index + 1);
  if (&order == &list) return position;
  if (position < 0 || static_cast<std::size_t>(position) >= order.size()) return -1;
  const std::int32_t slot = order[static_cast<std::size_t>(position)].slot;
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].slot == slot) return static_cast<int>(k);
  return -1;
}

}  // namespace talcdb
