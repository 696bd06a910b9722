// The record operations of TTalcTableIO that change the file: append,
// change and delete, with unique checks, auto-increment values, blob
// placement and the maintenance of the index chains.

#include <algorithm>
#include <cstring>

#include "talcdb/format/blob_area.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"
#include "talcdb/storage/file_lock_guard.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_io.h"
#include "talcdb/storage/table_messages.h"

namespace talcdb {

using namespace layout;

// ---- File structures ----------------------------------------------------

TIndexTabItem TTalcTableIO::ReadIndexItem(int index, std::int32_t slot) {
  std::uint8_t bytes[kIndexTabItemSize];
  file_.ReadAt(bytes, IndexTabItemOffset(indexTabBlocks_[static_cast<std::size_t>(index)], slot),
               kIndexTabItemSize);
  return {GetInt32(bytes), GetInt32(bytes + 4)};
}

void TTalcTableIO::WriteIndexItem(int index, const TIndexTabItem& item) {
  std::uint8_t bytes[kIndexTabItemSize];
  PutInt32(bytes, item.slot);
  PutInt32(bytes + 4, item.next);
  file_.WriteAt(bytes,
                IndexTabItemOffset(indexTabBlocks_[static_cast<std::size_t>(index)], item.slot),
                kIndexTabItemSize);
}

void TTalcTableIO::WriteHeader() { file_.WriteTableHeader(tableIndex_, header_); }

void TTalcTableIO::WriteHeaderField(int headerOffset, std::int32_t value) {
  std::uint8_t bytes[4];
  PutInt32(bytes, value);
  file_.WriteAt(bytes, HeaderOffset() + headerOffset, 4);
}

// ---- Unique checks ------------------------------------------------------

void TTalcTableIO::CheckUnique(const TFieldBuffers& buffers, int changedPosition) {
  for (int i = 0; i < indexDefs_.Count(); ++i) {
    const TTalcIndexDef& def = indexDefs_.Items(i);
    if (!def.Has(tiPrimary) && !def.Has(tiUnique)) continue;
    const TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    // One search per write: the texts are compared as they are, sort keys
    // would cost more to make than they save.
    const TSearchResult r = Search(PrepareProbe(buffers, false, 0, i, false), list);
    if (r.code != 0) continue;
    if (changedPosition >= 0 && SlotOrderPosition(i + 1, r.position) == changedPosition) continue;
    std::string values;
    for (std::size_t k = 0; k < def.FieldIndexes.size(); ++k) {
      const int field = def.FieldIndexes[k];
      if (k > 0) values += ",";
      if (field < buffers.Count()) values += buffers.Item(field).ValueAsText();
    }
    RaiseDatabaseError(FormatMessage(kMsgInvalidUnique, values));
  }
}

// ---- Blobs --------------------------------------------------------------

void TTalcTableIO::WriteBlob(TFieldBufferItem& item, int field, std::uint8_t* locatorInImage,
                             std::int64_t* newAreaAt, std::vector<std::uint8_t>* areas) {
  // An item without a stream stores an empty blob.
  dataproc::TMemoryStream empty;
  dataproc::TMemoryStream* plain = item.Data != nullptr ? item.BlobStream() : nullptr;
  if (plain == nullptr) {
    plain = &empty;
  } else {
    item.BlobStream()->EnsureLoaded();
  }
  const bool compressed = FieldCompressed(field);
  const bool encrypted = FieldEncrypted(field);

  // Bytes that pass no module are stored as they are, without a copy.
  dataproc::TMemoryStream encoded;
  const bool asTheyAre = !compressed && !encrypted && !file_.VerifyBlobs();
  if (!asTheyAre) file_.EncodeBlob(*plain, encoded, compressed, encrypted);
  dataproc::TMemoryStream& stored = asTheyAre ? *plain : encoded;
  const auto storedSize = static_cast<std::int32_t>(stored.Size());
  TBlobPlacement place;
  if (newAreaAt != nullptr) {
    place = PlaceNewBlob(*newAreaAt, storedSize);
    *newAreaAt = place.padEnd;
  } else {
    const std::int64_t fileSize = file_.FileSize();
    TBlobLocator old = GetBlobLocator(locatorInImage);
    // A locator that points into the fixed part or past the file is not an
    // area that may be rewritten: the blob goes to the end instead.
    if (old.offset < kFixedPartSize || old.capacity < 0 || old.offset > fileSize) old = {};
    place = PlaceChangedBlob(old, fileSize, storedSize);
  }
  if (areas != nullptr) {
    // The area follows the ones collected before it; the caller writes them.
    const auto storedBytes = static_cast<std::size_t>(storedSize);
    const auto padding = static_cast<std::size_t>(place.padEnd - place.locator.offset) - storedBytes;
    areas->insert(areas->end(), stored.Memory(), stored.Memory() + storedBytes);
    areas->resize(areas->size() + padding, 0);
  } else {
    file_.WriteBlobData(place, stored, *plain, compressed, encrypted);
  }
  PutBlobLocator(locatorInImage, place.locator);
}

// ---- Append -------------------------------------------------------------

// The record of slot n goes to the end of the file, behind a new record-tab
// block when n starts one.
std::int32_t TTalcTableIO::NewRecordOffset(std::int32_t slot) {
  const std::int64_t end = file_.FileSize();
  return static_cast<std::int32_t>(slot % kItemsPerBlock == 0 ? end + kRecordTabBlockSize : end);
}

void TTalcTableIO::AppendToRecordTab(std::int32_t slot, std::int32_t dataOffset) {
  if (slot % kItemsPerBlock == 0) {
    const std::int32_t block = dataOffset - kRecordTabBlockSize;
    std::vector<std::uint8_t> bytes(kRecordTabBlockSize, 0);
    PutInt32(bytes.data() + kTabItems, dataOffset);
    file_.WriteAt(bytes.data(), block, kRecordTabBlockSize);
    if (slot == 0) {
      header_.SetFirstRecordTabBlock(block);
    } else {
      std::uint8_t next[4];
      PutInt32(next, block);
      file_.WriteAt(next, recordTabBlocks_.back(), 4);
    }
    recordTabBlocks_.push_back(block);
  } else {
    std::uint8_t item[kRecordTabItemSize] = {};
    PutInt32(item, dataOffset);
    file_.WriteAt(item, RecordTabItemOffset(recordTabBlocks_, slot), kRecordTabItemSize);
  }
  header_.SetRecordTotal(slot + 1);
  // First block, record total and counter lie side by side: one write. The
  // counter is rewritten unchanged when the table has no auto-increment field.
  static_assert(kTblRecordTotal == kTblFirstRecordTabBlock + 4 &&
                kTblAutoIncCounter == kTblRecordTotal + 4);
  file_.WriteAt(header_.Data() + kTblFirstRecordTabBlock, HeaderOffset() + kTblFirstRecordTabBlock,
                12);
  recordTab_.push_back({dataOffset, 0});
}

void TTalcTableIO::AppendRecord(TFieldBuffers& buffers, bool flush,
                                const TInsertNotification& notify) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  CheckUnique(buffers, -1);

  const int autoInc = layout_.autoIncField;
  if (autoInc >= 0 && autoInc < buffers.Count() && buffers.Item(autoInc).Data != nullptr &&
      buffers.Item(autoInc).Size >= 4) {
    std::uint8_t* value = buffers.Item(autoInc).Bytes();
    const std::int32_t v = GetInt32(value);
    if (v == 0) {
      header_.SetAutoIncCounter(header_.AutoIncCounter() + 1);
      PutInt32(value, header_.AutoIncCounter());
    } else if (v > header_.AutoIncCounter()) {
      header_.SetAutoIncCounter(v);
    }
  }

  // The blobs and the complete record image are written before the record
  // tab and the header refer to them: an append that fails part-way leaves
  // unreferenced bytes at the end of the file, never a half-written record.
  // The record and the blob areas behind it are one run of bytes, written
  // at once, unless a blob is to be read back and checked after it is
  // written. The bytes of a complete append are the same either way.
  const auto slot = header_.RecordTotal();
  const std::int32_t dataOffset = NewRecordOffset(slot);
  std::int64_t end = std::int64_t{dataOffset} + layout_.recordSize;
  NormaliseTexts(buffers, collation_->Encoding());
  std::vector<std::uint8_t>* areas = file_.VerifyBlobs() ? nullptr : &areas_;
  areas_.clear();

  std::vector<std::uint8_t>& image = image_;
  image.assign(static_cast<std::size_t>(layout_.recordSize), 0);
  for (int f = 0; f < fieldDefs_.Count(); ++f) {
    const TTalcFieldDef& def = fieldDefs_.Items(f);
    std::uint8_t* place = image.data() + layout_.fieldPositions[static_cast<std::size_t>(f)];
    // A field without a field object (an inactive item) is stored as zeros,
    // or as an empty blob.
    TFieldBufferItem* item =
        f < buffers.Count() && buffers.Item(f).Active ? &buffers.Item(f) : nullptr;
    if (IsBlobType(def.FieldType)) {
      TFieldBufferItem none;
      WriteBlob(item != nullptr && item->IsBlobType() ? *item : none, f, place, &end, areas);
    } else if (item != nullptr && item->Data != nullptr) {
      const auto width = static_cast<std::int32_t>(StoredWidth(def.FieldType, def.FieldSize));
      std::vector<std::uint8_t>& value = value_;
      value.assign(static_cast<std::size_t>(width), 0);
      std::memcpy(value.data(), item->Data, static_cast<std::size_t>(std::min(width, item->Size)));
      file_.EncodeValue(value.data(), place, FieldEncrypted(f), width);
    }
  }
  image.insert(image.end(), areas_.begin(), areas_.end());
  file_.WriteAt(image.data(), dataOffset, static_cast<std::int64_t>(image.size()));
  AppendToRecordTab(slot, dataOffset);
  KeepKeys(slot, image.data());

  const TListEntry entry{dataOffset, slot};
  orderLists_[0].push_back(entry);
  LinkNewRecord(buffers, entry, notify);
  if (flush) file_.Flush();
}

void TTalcTableIO::LinkNewRecord(TFieldBuffers& buffers, const TListEntry& entry,
                                 const TInsertNotification& notify) {
  if (notify) notify(-1, -1, entry);
  const std::int32_t n = entry.slot;
  for (int i = 0; i < indexDefs_.Count(); ++i) {
    TIntegerAry& blocks = indexTabBlocks_[static_cast<std::size_t>(i)];
    // An index whose tab was never built while the table already held records
    // (a file written elsewhere) orders no record; linking through its
    // missing blocks would write at random places.
    if (static_cast<std::int64_t>(blocks.size()) != TabBlockCount(n)) continue;
    if (n % kItemsPerBlock == 0) {
      const auto block = static_cast<std::int32_t>(file_.FileSize());
      file_.WriteZeros(block, std::int64_t{block} + kIndexTabBlockSize);
      if (blocks.empty()) {
        header_.SetIndexFirstBlock(i, block);
        WriteHeader();
      } else {
        std::uint8_t next[4];
        PutInt32(next, block);
        file_.WriteAt(next, blocks.back(), 4);
      }
      blocks.push_back(block);
    }
    const int p = InsertPosition(buffers, i);
    if (notify) notify(i, p, entry);
    TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    list.insert(list.begin() + p, entry);
    if (n == 0) {
      WriteIndexItem(i, {0, kEndOfChain});
      // The head of an empty table holds 0; a file that holds anything else
      // there would lose this record from the chain.
      if (header_.IndexHead(i) != 0) {
        header_.SetIndexHead(i, 0);
        WriteHeader();
      }
    } else if (p == 0) {
      WriteIndexItem(i, {n, header_.IndexHead(i)});
      header_.SetIndexHead(i, n);
      WriteHeader();
    } else {
      const std::int32_t q = list[static_cast<std::size_t>(p) - 1].slot;
      TIndexTabItem before = ReadIndexItem(i, q);
      WriteIndexItem(i, {n, before.next});
      before.next = n;
      WriteIndexItem(i, before);
    }
  }
}

// ---- Change -------------------------------------------------------------

void TTalcTableIO::UpdateRecord(TFieldBuffers& buffers, int position, bool flush,
                                const TMoveNotification& notify) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  const TListEntry entry = orderLists_[0].at(static_cast<std::size_t>(position));
  CheckUnique(buffers, position);
  ForgetKeys(entry.slot);
  // As for an append: a text too long for its field is cut to it, or the
  // file would hold a text without its zero byte.
  NormaliseTexts(buffers, collation_->Encoding());

  std::vector<std::uint8_t> image(static_cast<std::size_t>(layout_.recordSize));
  file_.ReadAt(image.data(), entry.offset, layout_.recordSize);
  const int count = std::min(buffers.Count(), fieldDefs_.Count());
  for (int f = 0; f < count; ++f) {
    TFieldBufferItem& item = buffers.Item(f);
    if (!item.Active) continue;
    const TTalcFieldDef& def = fieldDefs_.Items(f);
    std::uint8_t* place = image.data() + layout_.fieldPositions[static_cast<std::size_t>(f)];
    if (IsBlobType(def.FieldType)) {
      if (item.IsBlobType()) WriteBlob(item, f, place, nullptr, nullptr);
      continue;
    }
    if (item.Data == nullptr) continue;
    const auto width = static_cast<std::int32_t>(StoredWidth(def.FieldType, def.FieldSize));
    std::vector<std::uint8_t> value(static_cast<std::size_t>(width), 0);
    std::memcpy(value.data(), item.Data, static_cast<std::size_t>(std::min(width, item.Size)));
    if (def.FieldType == ftAutoInc) {
      const std::int32_t v = GetInt32(value.data());
      if (v == 0) continue;
      if (v > header_.AutoIncCounter()) {
        header_.SetAutoIncCounter(v);
        WriteHeaderField(kTblAutoIncCounter, v);
      }
    }
    file_.EncodeValue(value.data(), place, FieldEncrypted(f), width);
  }
  file_.WriteAt(image.data(), entry.offset, layout_.recordSize);
  RelinkRecord(buffers, position, notify);
  if (flush) file_.Flush();
}

void TTalcTableIO::RelinkRecord(TFieldBuffers& buffers, int position,
                                const TMoveNotification& notify) {
  const int indexCount = indexDefs_.Count();
  std::vector<int> old(static_cast<std::size_t>(indexCount));
  for (int i = 0; i < indexCount; ++i) old[i] = ConvertPosition(-1, position, i);

  for (int i = 0; i < indexCount; ++i) {
    const int o = old[static_cast<std::size_t>(i)];
    if (o < 0) continue;  // the record is in no chain of this index
    TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    const TListEntry e = list[static_cast<std::size_t>(o)];
    list.erase(list.begin() + o);
    const int j = InsertPosition(buffers, i);
    list.insert(list.begin() + o, e);
    const int n = o < j ? j + 1 : j;
    if (n == o) continue;
    if (notify) notify(i, o, n);

    // Unlink: whatever points at the record (the live record before it, or
    // the head) now points at what followed it.
    TIndexTabItem r = ReadIndexItem(i, e.slot);
    if (o == 0) {
      header_.SetIndexHead(i, r.next);
      WriteHeader();
    } else {
      TIndexTabItem before = ReadIndexItem(i, list[static_cast<std::size_t>(o) - 1].slot);
      before.next = r.next;
      WriteIndexItem(i, before);
    }
    // Link behind the new predecessor, or at the head.
    if (n == 0) {
      r.next = header_.IndexHead(i);
      header_.SetIndexHead(i, e.slot);
      WriteIndexItem(i, r);
      WriteHeader();
    } else {
      TIndexTabItem s = ReadIndexItem(i, list[static_cast<std::size_t>(n) - 1].slot);
      r.next = s.next;
      s.next = e.slot;
      WriteIndexItem(i, r);
      WriteIndexItem(i, s);
    }
    list.erase(list.begin() + o);
    list.insert(list.begin() + j, e);
  }
}

// ---- Delete -------------------------------------------------------------

void TTalcTableIO::DeleteRecord(int position, bool flush) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  const TListEntry entry = orderLists_[0].at(static_cast<std::size_t>(position));
  file_.MarkDeleted(RecordTabItemOffset(recordTabBlocks_, entry.slot));
  ForgetKeys(entry.slot);
  recordTab_[static_cast<std::size_t>(entry.slot)].deleted = 1;
  const int indexCount = indexDefs_.Count();
  std::vector<int> at(static_cast<std::size_t>(indexCount));
  for (int i = 0; i < indexCount; ++i) at[i] = ConvertPosition(-1, position, i);
  for (int i = 0; i < indexCount; ++i) {
    if (at[i] < 0) continue;
    TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    list.erase(list.begin() + at[i]);
  }
  orderLists_[0].erase(orderLists_[0].begin() + position);
  if (flush) file_.Flush();
}

}  // namespace talcdb
