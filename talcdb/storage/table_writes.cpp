// The record operations of TTalcTableIO that change the file: append,
// change and delete, with unique checks, auto-increment values, blob
// placement and the maintenance of the index chains.
//
// Every operation holds the file lock, reloads what another opener changed
// (Refresh), and orders its writes so that a process that stops between
// any two of them (killed, or a write that fails) leaves a file that opens
// and reads every record as its old or its new value. The invariant, which
// faster write paths must keep:
//
//  1. New bytes (records, blob areas, tab blocks, index-tab items of a new
//     slot) go where nothing that a reader follows points yet: behind the
//     end of the file, or into items of slots at or past the record total.
//  2. Bytes that a reader follows are never overwritten with anything but
//     their complete new value in one write: a changed blob goes to a new
//     area, never over its old one, and a record image is written whole.
//  3. One write publishes an operation: the header's first block, record
//     total and counter for an append (after which the new record is live
//     and every new block is reachable), the record image for a change, the
//     deleted flag for a delete.
//  4. What follows publication only links a record into index chains, one
//     write per index, after unlinking it (a change) in one write per
//     index: a stop in between leaves a chain that misses that record and
//     is otherwise in order, which `talcdb check` reports and
//     RepairTableChains mends. A chain never holds a slot twice or a slot
//     past the record total.
//  5. The auto-increment counter is written no later than the value it
//     covers, so that it never falls behind a stored value.

#include <algorithm>
#include <cstring>

#include "dataproc/database_error.h"
#include "dataproc/scope_guard.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"
#include "talcdb/storage/append_batch.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_io.h"
#include "talcdb/storage/table_messages.h"

namespace talcdb {

using namespace layout;

// ---- File structures ----------------------------------------------------

TIndexTabItem TTalcTableIO::ReadIndexItem(int index, std::int32_t slot) {
  std::uint8_t bytes[kIndexTabItemSize] = {};
  const std::int64_t offset =
      IndexTabItemOffset(indexTabBlocks_[static_cast<std::size_t>(index)], slot);
  if (batch_ == nullptr || offset + kIndexTabItemSize <= batch_->start)
    file_.ReadAt(bytes, offset, kIndexTabItemSize);
  else if (offset < batch_->start)
    file_.ReadAt(bytes, offset, batch_->start - offset);
  if (batch_ != nullptr) batch_->Overlay(offset, bytes, kIndexTabItemSize);
  return {GetInt32(bytes), GetInt32(bytes + 4)};
}

void TTalcTableIO::PutBytes(std::int64_t offset, const void* data, std::int64_t count, bool link) {
  if (batch_ != nullptr)
    batch_->Write(offset, data, static_cast<std::size_t>(count), link);
  else
    file_.WriteAt(data, offset, count);
}

void TTalcTableIO::WriteIndexItem(int index, const TIndexTabItem& item) {
  std::uint8_t bytes[kIndexTabItemSize];
  PutInt32(bytes, item.slot);
  PutInt32(bytes + 4, item.next);
  file_.WriteAt(bytes,
                IndexTabItemOffset(indexTabBlocks_[static_cast<std::size_t>(index)], item.slot),
                kIndexTabItemSize);
}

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
    // One search per write: the texts are compared as they are, sort keys
    // would cost more to make than they save.
    const TKeyProbe& probe = PrepareProbe(buffers, false, 0, i, false);
    const TSearchResult r = batch_ != nullptr && !batch_->order.empty()
                                ? SearchIn(probe, batch_->order[static_cast<std::size_t>(i)])
                                : Search(probe, orderLists_[static_cast<std::size_t>(i) + 1]);
    if (r.code != 0) continue;
    if (changedPosition >= 0 && SlotOrderPosition(i + 1, r.position) == changedPosition) continue;
    std::string values;
    for (std::size_t k = 0; k < def.FieldIndexes.size(); ++k) {
      const int field = def.FieldIndexes[k];
      if (k > 0) values += ",";
      if (field < buffers.Count()) values += buffers.Item(field).ValueAsText();
    }
    RaiseDatabaseError(fmt::format(kMsgInvalidUnique, values));
  }
}

// ---- Blobs --------------------------------------------------------------

void TTalcTableIO::WriteBlob(TFieldBufferItem& item, int field, std::uint8_t* locatorInImage,
                             std::int64_t* newAreaAt, std::vector<std::uint8_t>* areas,
                             bool changing) {
  const TBlobLocator old = GetBlobLocator(locatorInImage);
  TOptimBlobStream* stream = item.Data != nullptr ? item.BlobStream() : nullptr;
  // A value that was never loaded since it was read from this very field is
  // unchanged: the record keeps its area.
  if (changing && stream != nullptr && !stream->Loaded() && stream->LocatorOffset() != 0 &&
      stream->LocatorOffset() == locatorInImage - image_.data() + changingAt_)
    return;
  // An item without a stream stores an empty blob.
  dataproc::TMemoryStream empty;
  dataproc::TMemoryStream* plain = stream;
  if (plain == nullptr) {
    plain = &empty;
  } else {
    stream->EnsureLoaded();
  }
  const bool compressed = FieldCompressed(field);
  const bool encrypted = FieldEncrypted(field);

  // Bytes that pass no module are stored as they are, without a copy.
  dataproc::TMemoryStream encoded;
  const bool asTheyAre = !compressed && !encrypted && !file_.VerifyBlobs();
  if (!asTheyAre) file_.EncodeBlob(*plain, encoded, compressed, encrypted);
  dataproc::TMemoryStream& stored = asTheyAre ? *plain : encoded;
  const auto storedSize = static_cast<std::int32_t>(stored.Size());
  if (changing && old.storedSize == storedSize && old.offset >= kFixedPartSize) {
    // The same stored bytes need no new area (and leave no abandoned one).
    std::vector<std::uint8_t> before(static_cast<std::size_t>(storedSize));
    try {
      file_.ReadAt(before.data(), old.offset, storedSize);
      if (storedSize == 0 || std::memcmp(before.data(), stored.Memory(), before.size()) == 0)
        return;
    } catch (const dataproc::EDatabaseError&) {
      // An area outside the file is replaced below.
    }
  }
  // A new value always gets a new area at the end of the file: the old one
  // stays as it is until the record that points at it is rewritten.
  const TBlobPlacement place = PlaceNewBlob(*newAreaAt, storedSize);
  *newAreaAt = place.padEnd;
  if (areas != nullptr) {
    // The area follows the ones collected before it; the caller writes them.
    const auto storedBytes = static_cast<std::size_t>(storedSize);
    const auto padding =
        static_cast<std::size_t>(place.padEnd - place.locator.offset) - storedBytes;
    areas->insert(areas->end(), stored.Memory(), stored.Memory() + storedBytes);
    areas->resize(areas->size() + padding, 0);
  } else {
    file_.WriteBlobData(place, stored, *plain, compressed, encrypted);
  }
  PutBlobLocator(locatorInImage, place.locator);
}

// ---- Index chains ---------------------------------------------------------

void TTalcTableIO::PublishLink(int index, int position, std::int32_t before, std::int32_t slot) {
  std::uint8_t bytes[4];
  PutInt32(bytes, slot);
  if (position == 0) {
    header_.SetIndexHead(index, slot);
    PutBytes(HeaderOffset() + kTblIndexes + std::int64_t{index} * kIndexEntrySize + kIdxHead, bytes,
             4, true);
  } else {
    const std::int32_t q = before;
    // In a batch, the item of a record of the batch is not followed yet.
    PutBytes(IndexTabItemOffset(indexTabBlocks_[static_cast<std::size_t>(index)], q) + 4, bytes, 4,
             batch_ == nullptr || q < batch_->firstSlot);
  }
}

// ---- Append -------------------------------------------------------------

void TTalcTableIO::AppendRecord(TFieldBuffers& buffers, bool flush,
                                const TInsertNotification& notify) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  Refresh();
  CheckUnique(buffers, -1);

  std::int32_t counter = header_.AutoIncCounter();
  const int autoInc = layout_.autoIncField;
  if (autoInc >= 0 && autoInc < buffers.Count() && buffers.Item(autoInc).Data != nullptr &&
      buffers.Item(autoInc).Size >= 4) {
    std::uint8_t* value = buffers.Item(autoInc).Bytes();
    const std::int32_t v = GetInt32(value);
    if (v == 0) {
      PutInt32(value, ++counter);
    } else if (v > counter) {
      counter = v;
    }
  }
  NormaliseTexts(buffers, collation_->Encoding());

  // Where the record goes in every index, found before anything is written.
  const auto slot = header_.RecordTotal();
  const bool newBlock = slot % kItemsPerBlock == 0;
  const int indexCount = indexDefs_.Count();
  std::vector<TNewLink> links(static_cast<std::size_t>(indexCount));
  for (int i = 0; i < indexCount; ++i) {
    TNewLink& link = links[static_cast<std::size_t>(i)];
    // An index whose tab was never built while the table already held
    // records (a file written elsewhere) orders no record; linking through
    // its missing blocks would write at random places.
    link.linked = static_cast<std::int64_t>(indexTabBlocks_[static_cast<std::size_t>(i)].size()) ==
                  TabBlockCount(slot);
    if (!link.linked) continue;
    link.position = InsertPosition(buffers, i);
    if (link.position > 0) link.before = IndexOrderSlot(i, link.position - 1);
    if (slot == 0)
      link.next = kEndOfChain;
    else if (link.position == 0)
      link.next = header_.IndexHead(i);
    else
      link.next = ReadIndexItem(i, link.before).next;
  }

  // The new bytes, in the order they lie at the end of the file: the new
  // record-tab block, the record, its blob areas and the new index-tab
  // blocks. Unless blobs are read back and checked one by one, they are one
  // run, written at once.
  const std::int64_t fileEnd = batch_ != nullptr ? batch_->End() : file_.FileSize();
  const std::int64_t blockAt = fileEnd;
  const auto dataOffset =
      static_cast<std::int32_t>(newBlock ? fileEnd + kRecordTabBlockSize : fileEnd);
  std::int64_t end = std::int64_t{dataOffset} + layout_.recordSize;
  const bool verify = file_.VerifyBlobs();
  std::vector<std::uint8_t>* areas = verify ? nullptr : &areas_;
  areas_.clear();
  std::vector<std::uint8_t>& image = image_;
  image.assign(static_cast<std::size_t>(layout_.recordSize), 0);
  // In a batch the file does not hold the record before the commit, so the
  // key caches keep encrypted keys too, from their values before encryption.
  std::vector<std::uint8_t>* decoded = nullptr;
  if (batch_ != nullptr) {
    decoded = &decoded_;
    decoded->assign(image.size(), 0);
  }
  for (int f = 0; f < fieldDefs_.Count(); ++f) {
    const TTalcFieldDef& def = fieldDefs_.Items(f);
    std::uint8_t* place = image.data() + layout_.fieldPositions[static_cast<std::size_t>(f)];
    // A field without a field object (an inactive item) is stored as zeros,
    // or as an empty blob.
    TFieldBufferItem* item =
        f < buffers.Count() && buffers.Item(f).Active ? &buffers.Item(f) : nullptr;
    if (IsBlobType(def.FieldType)) {
      TFieldBufferItem none;
      WriteBlob(item != nullptr && item->IsBlobType() ? *item : none, f, place, &end, areas, false);
    } else if (item != nullptr && item->Data != nullptr) {
      const auto width = static_cast<std::int32_t>(StoredWidth(def.FieldType, def.FieldSize));
      std::vector<std::uint8_t>& value = value_;
      value.assign(static_cast<std::size_t>(width), 0);
      std::memcpy(value.data(), item->Data, static_cast<std::size_t>(std::min(width, item->Size)));
      file_.EncodeValue(value.data(), place, FieldEncrypted(f), width);
      if (decoded)
        std::memcpy(decoded->data() + (place - image.data()), value.data(), value.size());
    }
  }
  std::vector<std::uint8_t>& run = run_;
  run.clear();
  if (newBlock) {
    run.resize(kRecordTabBlockSize, 0);
    PutInt32(run.data() + kTabItems, dataOffset);
  }
  run.insert(run.end(), image.begin(), image.end());
  run.insert(run.end(), areas_.begin(), areas_.end());
  std::vector<std::int32_t> newIndexBlocks(static_cast<std::size_t>(indexCount), 0);
  std::vector<std::uint8_t> indexBlocks;
  if (newBlock) {
    for (int i = 0; i < indexCount; ++i) {
      const TNewLink& link = links[static_cast<std::size_t>(i)];
      if (!link.linked) continue;
      newIndexBlocks[static_cast<std::size_t>(i)] =
          static_cast<std::int32_t>(end + static_cast<std::int64_t>(indexBlocks.size()));
      const std::size_t at = indexBlocks.size();
      indexBlocks.resize(at + kIndexTabBlockSize, 0);
      PutInt32(indexBlocks.data() + at + kTabItems, slot);
      PutInt32(indexBlocks.data() + at + kTabItems + 4, link.next);
    }
  }

  {
    dataproc::ScopeGuard staleOnFailure([&] { MarkStale(); });
    // 1. New bytes where nothing points yet.
    if (verify) {
      file_.WriteAt(run.data(), newBlock ? blockAt : dataOffset,
                    static_cast<std::int64_t>(run.size()));
      if (!indexBlocks.empty())
        file_.WriteAt(indexBlocks.data(), end, static_cast<std::int64_t>(indexBlocks.size()));
    } else {
      run.insert(run.end(), indexBlocks.begin(), indexBlocks.end());
      PutBytes(newBlock ? blockAt : dataOffset, run.data(), static_cast<std::int64_t>(run.size()),
               false);
    }
    if (!newBlock) {
      std::uint8_t item[kRecordTabItemSize] = {};
      PutInt32(item, dataOffset);
      PutBytes(RecordTabItemOffset(recordTabBlocks_, slot), item, kRecordTabItemSize, false);
      for (int i = 0; i < indexCount; ++i) {
        const TNewLink& link = links[static_cast<std::size_t>(i)];
        if (!link.linked) continue;
        std::uint8_t bytes[kIndexTabItemSize];
        PutInt32(bytes, slot);
        PutInt32(bytes + 4, link.next);
        PutBytes(IndexTabItemOffset(indexTabBlocks_[static_cast<std::size_t>(i)], slot), bytes,
                 kIndexTabItemSize, false);
      }
    }
    // 2. New blocks joined to their chains: a reader reads no more blocks
    //    than the record total asks for, so these are not followed yet.
    std::uint8_t bytes[4];
    if (newBlock && slot > 0) {
      PutInt32(bytes, static_cast<std::int32_t>(blockAt));
      PutBytes(recordTabBlocks_.back(), bytes, 4, false);
    }
    for (int i = 0; i < indexCount; ++i) {
      const std::int32_t block = newIndexBlocks[static_cast<std::size_t>(i)];
      if (block == 0) continue;
      PutInt32(bytes, block);
      TIntegerAry& blocks = indexTabBlocks_[static_cast<std::size_t>(i)];
      if (blocks.empty()) {
        header_.SetIndexFirstBlock(i, block);
        PutBytes(HeaderOffset() + kTblIndexes + std::int64_t{i} * kIndexEntrySize + kIdxFirstBlock,
                 bytes, 4, false);
      } else {
        PutBytes(blocks.back(), bytes, 4, false);
      }
    }
    // The first record heads every chain: the head holds 0 (an empty
    // table's head may hold anything else in a file written elsewhere).
    if (slot == 0) {
      PutInt32(bytes, 0);
      for (int i = 0; i < indexCount; ++i) {
        if (!links[static_cast<std::size_t>(i)].linked || header_.IndexHead(i) == 0) continue;
        header_.SetIndexHead(i, 0);
        PutBytes(HeaderOffset() + kTblIndexes + std::int64_t{i} * kIndexEntrySize + kIdxHead, bytes,
                 4, false);
      }
    }
    // 3. Publication: first block, record total and counter lie side by
    //    side and go in one write. The counter is rewritten unchanged when
    //    the table has no auto-increment field.
    static_assert(kTblRecordTotal == kTblFirstRecordTabBlock + 4 &&
                  kTblAutoIncCounter == kTblRecordTotal + 4);
    if (slot == 0) header_.SetFirstRecordTabBlock(static_cast<std::int32_t>(blockAt));
    header_.SetRecordTotal(slot + 1);
    header_.SetAutoIncCounter(counter);
    // In a batch the commit writes it, once for all its records.
    if (batch_ == nullptr)
      file_.WriteAt(header_.Data() + kTblFirstRecordTabBlock,
                    HeaderOffset() + kTblFirstRecordTabBlock, 12);
    if (newBlock) recordTabBlocks_.push_back(static_cast<std::int32_t>(blockAt));
    recordTab_.push_back({dataOffset, 0});
    for (int i = 0; i < indexCount; ++i)
      if (newIndexBlocks[static_cast<std::size_t>(i)] != 0)
        indexTabBlocks_[static_cast<std::size_t>(i)].push_back(
            newIndexBlocks[static_cast<std::size_t>(i)]);
    // 4. The chains, one write each (the first record is linked already).
    if (slot > 0) {
      for (int i = 0; i < indexCount; ++i) {
        const TNewLink& link = links[static_cast<std::size_t>(i)];
        if (link.linked) PublishLink(i, link.position, link.before, slot);
      }
    }
    staleOnFailure.Dismiss();
  }
  KeepKeys(slot, decoded != nullptr ? decoded->data() : image.data(), decoded != nullptr);

  const TListEntry entry{dataOffset, slot};
  orderLists_[0].push_back(entry);
  if (notify) notify(-1, -1, entry);
  for (int i = 0; i < indexCount; ++i) {
    const TNewLink& link = links[static_cast<std::size_t>(i)];
    if (!link.linked) continue;
    if (notify) notify(i, link.position, entry);
    IndexOrderInsert(i, link.position, entry);
  }
  if (flush) file_.Flush();
}

// ---- Batched appends ------------------------------------------------------

std::int32_t TTalcTableIO::IndexOrderSlot(int index, int position) {
  const auto at = static_cast<std::size_t>(position);
  if (batch_ != nullptr && !batch_->order.empty())
    return batch_->order[static_cast<std::size_t>(index)][at].slot;
  return orderLists_[static_cast<std::size_t>(index) + 1][at].slot;
}

void TTalcTableIO::IndexOrderInsert(int index, int position, const TListEntry& entry) {
  if (batch_ != nullptr && !batch_->order.empty()) {
    batch_->order[static_cast<std::size_t>(index)].insert(static_cast<std::size_t>(position),
                                                          entry);
    return;
  }
  TEntryList& list = orderLists_[static_cast<std::size_t>(index) + 1];
  list.insert(list.begin() + position, entry);
}

void TTalcTableIO::SettleBatchOrder() {
  if (batch_ == nullptr || batch_->order.empty()) return;
  std::vector<TChunkedEntryList> order = std::move(batch_->order);
  batch_->order.clear();
  // Lists that a failed write marked stale are built again from the file.
  if (seenChanges_ == ~std::uint64_t{0}) return;
  for (std::size_t i = 0; i < order.size(); ++i) order[i].Flatten(orderLists_[i + 1]);
}

bool TTalcTableIO::BatchPossible() const {
  // Blobs read back one by one write at once; a blob key is read from the
  // file by every probe, which would not find the batch's records there.
  if (file_.VerifyBlobs()) return false;
  for (int i = 0; i < indexDefs_.Count(); ++i) {
    for (const int field : indexDefs_.Items(i).FieldIndexes) {
      if (IsBlobType(fieldDefs_.Items(field).FieldType)) return false;
    }
  }
  return true;
}

bool TTalcTableIO::BatchKeysKept(const TAppendBatch& batch) const {
  if (header_.RecordTotal() == batch.firstSlot) return true;
  for (const TKeyCache& cache : keyCaches_)
    if (cache.Find(batch.firstSlot) == nullptr) return false;
  return true;
}

void TTalcTableIO::CommitBatch(TAppendBatch& batch) {
  if (header_.RecordTotal() != batch.firstSlot || !batch.Empty()) {
    {
      dataproc::ScopeGuard staleOnFailure([&] { MarkStale(); });
      // New bytes, then what nothing follows yet, then one write that
      // publishes every record of the batch, then the links into them.
      if (!batch.tail.empty())
        file_.WriteAt(batch.tail.data(), batch.start, static_cast<std::int64_t>(batch.tail.size()));
      const auto write = [this](std::int64_t at, const std::vector<std::uint8_t>& bytes) {
        file_.WriteAt(bytes.data(), at, static_cast<std::int64_t>(bytes.size()));
      };
      TAppendBatch::WriteRuns(batch.staged, write);
      file_.WriteAt(header_.Data() + kTblFirstRecordTabBlock,
                    HeaderOffset() + kTblFirstRecordTabBlock, 12);
      TAppendBatch::WriteRuns(batch.links, write);
      staleOnFailure.Dismiss();
    }
  }
  batch.start = batch.End();
  batch.firstSlot = header_.RecordTotal();
  batch.tail.clear();
  batch.staged.clear();
  batch.links.clear();
}

void TTalcTableIO::AppendRecords(const std::vector<TFieldBuffers*>& records, bool flush,
                                 std::size_t& appended, const TInsertNotification& notify) {
  std::size_t next = 0;
  AppendRecords([&]() { return next < records.size() ? records[next++] : nullptr; }, flush,
                appended, notify);
}

void TTalcTableIO::AppendRecords(const TRecordSource& source, bool flush, std::size_t& appended,
                                 const TInsertNotification& notify) {
  appended = 0;
  CheckLoaded();
  TFileLockGuard lock(file_);
  Refresh();
  if (!BatchPossible()) {
    while (TFieldBuffers* record = source()) {
      AppendRecord(*record, false, notify);
      ++appended;
    }
    if (flush) file_.Flush();
    return;
  }
  TAppendBatch batch;
  batch.start = file_.FileSize();
  batch.firstSlot = header_.RecordTotal();
  batch_ = &batch;
  // Without a listener that follows every place, the records are placed in
  // chunked lists; anything that reads an order list meanwhile (OrderList)
  // settles them first.
  if (!notify) {
    for (int i = 0; i < indexDefs_.Count(); ++i)
      batch.order.emplace_back(orderLists_[static_cast<std::size_t>(i) + 1]);
  }
  std::size_t committed = 0;
  try {
    while (TFieldBuffers* record = source()) {
      // A key cache that started again has dropped the keys of the batch's
      // records, which the file does not hold yet.
      if (!BatchKeysKept(batch)) {
        CommitBatch(batch);
        committed = appended;
      }
      AppendRecord(*record, false, notify);
      ++appended;
    }
    CommitBatch(batch);
  } catch (...) {
    SettleBatchOrder();
    batch_ = nullptr;
    // A failure before an append's first write (a key not unique, a value
    // that cannot be stored) leaves the records before it whole in the
    // batch: they are written. Any other leaves the memory unlike the file
    // (MarkStale): nothing more is written and the next operation reloads.
    const bool stale = seenChanges_ == ~std::uint64_t{0};
    appended = committed;
    if (!stale) {
      const auto pending = static_cast<std::size_t>(header_.RecordTotal() - batch.firstSlot);
      CommitBatch(batch);  // when this fails, its error is the one reported
      appended = committed + pending;
    }
    throw;
  }
  SettleBatchOrder();
  batch_ = nullptr;
  if (flush) file_.Flush();
}

// ---- Change -------------------------------------------------------------

void TTalcTableIO::UpdateRecord(TFieldBuffers& buffers, int position, bool flush,
                                const TMoveNotification& notify) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  const std::int32_t slot = orderLists_[0].at(static_cast<std::size_t>(position)).slot;
  if (Refresh()) position = LivePosition(slot);
  const TListEntry entry = orderLists_[0].at(static_cast<std::size_t>(position));
  CheckUnique(buffers, position);
  ForgetKeys(entry.slot);
  // As for an append: a text too long for its field is cut to it, or the
  // file would hold a text without its zero byte.
  NormaliseTexts(buffers, collation_->Encoding());

  std::vector<std::uint8_t>& image = image_;
  image.assign(static_cast<std::size_t>(layout_.recordSize), 0);
  file_.ReadAt(image.data(), entry.offset, layout_.recordSize);
  changingAt_ = entry.offset;
  std::int64_t end = file_.FileSize();
  const std::int64_t areasAt = end;
  const bool verify = file_.VerifyBlobs();
  areas_.clear();
  std::int32_t counter = header_.AutoIncCounter();
  {
    dataproc::ScopeGuard staleOnFailure([&] { MarkStale(); });
    const int count = std::min(buffers.Count(), fieldDefs_.Count());
    for (int f = 0; f < count; ++f) {
      TFieldBufferItem& item = buffers.Item(f);
      if (!item.Active) continue;
      const TTalcFieldDef& def = fieldDefs_.Items(f);
      std::uint8_t* place = image.data() + layout_.fieldPositions[static_cast<std::size_t>(f)];
      if (IsBlobType(def.FieldType)) {
        // New areas are collected and written in one run (or one by one
        // when each is checked), before the record points at them.
        if (item.IsBlobType()) WriteBlob(item, f, place, &end, verify ? nullptr : &areas_, true);
        continue;
      }
      if (item.Data == nullptr) continue;
      const auto width = static_cast<std::int32_t>(StoredWidth(def.FieldType, def.FieldSize));
      std::vector<std::uint8_t> value(static_cast<std::size_t>(width), 0);
      std::memcpy(value.data(), item.Data, static_cast<std::size_t>(std::min(width, item.Size)));
      if (def.FieldType == ftAutoInc) {
        const std::int32_t v = GetInt32(value.data());
        if (v == 0) continue;
        counter = std::max(counter, v);
      }
      file_.EncodeValue(value.data(), place, FieldEncrypted(f), width);
    }
    if (!areas_.empty())
      file_.WriteAt(areas_.data(), areasAt, static_cast<std::int64_t>(areas_.size()));
    if (counter != header_.AutoIncCounter()) {
      header_.SetAutoIncCounter(counter);
      WriteHeaderField(kTblAutoIncCounter, counter);
    }
    RelinkRecord(buffers, position, notify, image, entry.offset);
    staleOnFailure.Dismiss();
  }
  if (flush) file_.Flush();
}

void TTalcTableIO::RelinkRecord(TFieldBuffers& buffers, int position,
                                const TMoveNotification& notify, std::vector<std::uint8_t>& image,
                                std::int64_t imageOffset) {
  const int indexCount = indexDefs_.Count();
  struct TMove {
    int from = -1;  // position in the order list before the change; -1: not in it
    int to = -1;    // position after it, counted with the record taken out
  };
  std::vector<TMove> moves(static_cast<std::size_t>(indexCount));
  for (int i = 0; i < indexCount; ++i) {
    TMove& m = moves[static_cast<std::size_t>(i)];
    m.from = ConvertPosition(-1, position, i);
    if (m.from < 0) continue;  // the record is in no chain of this index
    TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    const TListEntry e = list[static_cast<std::size_t>(m.from)];
    list.erase(list.begin() + m.from);
    m.to = InsertPosition(buffers, i);
    list.insert(list.begin() + m.from, e);
  }
  const std::int32_t slot = orderLists_[0][static_cast<std::size_t>(position)].slot;

  // Unlink from every chain in which the record moves: whatever points at
  // it (the live record before it, or the head) now points at what followed
  // it. One write per index; the chain then misses the record and is in
  // order otherwise.
  for (int i = 0; i < indexCount; ++i) {
    const TMove& m = moves[static_cast<std::size_t>(i)];
    if (m.from < 0 || m.to == m.from) continue;
    const TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    const TIndexTabItem r = ReadIndexItem(i, slot);
    std::uint8_t bytes[4];
    PutInt32(bytes, r.next);
    if (m.from == 0) {
      header_.SetIndexHead(i, r.next);
      file_.WriteAt(bytes,
                    HeaderOffset() + kTblIndexes + std::int64_t{i} * kIndexEntrySize + kIdxHead, 4);
    } else {
      const std::int32_t q = list[static_cast<std::size_t>(m.from) - 1].slot;
      file_.WriteAt(bytes, IndexTabItemOffset(indexTabBlocks_[static_cast<std::size_t>(i)], q) + 4,
                    4);
    }
  }
  // Publication: the whole record in one write.
  file_.WriteAt(image.data(), imageOffset, layout_.recordSize);
  // Link behind the new predecessor, or at the head: the record's own item
  // first (it is in no chain, nothing follows it), then the one link.
  for (int i = 0; i < indexCount; ++i) {
    const TMove& m = moves[static_cast<std::size_t>(i)];
    if (m.from < 0 || m.to == m.from) continue;
    TEntryList& list = orderLists_[static_cast<std::size_t>(i) + 1];
    const TListEntry e = list[static_cast<std::size_t>(m.from)];
    list.erase(list.begin() + m.from);
    std::int32_t next;
    if (m.to == 0)
      next = header_.IndexHead(i);
    else
      next = ReadIndexItem(i, list[static_cast<std::size_t>(m.to) - 1].slot).next;
    WriteIndexItem(i, {slot, next});
    PublishLink(i, m.to, m.to > 0 ? list[static_cast<std::size_t>(m.to) - 1].slot : 0, slot);
    list.insert(list.begin() + m.to, e);
    if (notify) notify(i, m.from, m.from < m.to ? m.to + 1 : m.to);
  }
}

// ---- Delete -------------------------------------------------------------

void TTalcTableIO::DeleteRecord(int position, bool flush) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  const std::int32_t slot = orderLists_[0].at(static_cast<std::size_t>(position)).slot;
  if (Refresh()) position = LivePosition(slot);
  const TListEntry entry = orderLists_[0].at(static_cast<std::size_t>(position));
  // One write publishes the delete: the item's deleted flag.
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

std::size_t TTalcTableIO::DeleteRecords(const std::vector<std::int32_t>& slots, bool flush) {
  CheckLoaded();
  TFileLockGuard lock(file_);
  Refresh();
  std::size_t deleted = 0;
  for (const std::int32_t slot : slots) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= recordTab_.size()) continue;
    TRecordTabItem& item = recordTab_[static_cast<std::size_t>(slot)];
    if (!item.Live()) continue;
    // One write publishes each delete: the item's deleted flag.
    file_.MarkDeleted(RecordTabItemOffset(recordTabBlocks_, slot));
    ForgetKeys(slot);
    item.deleted = 1;
    ++deleted;
  }
  if (deleted > 0) {
    for (std::size_t n = 0; n < orderLists_.size(); ++n) {
      TEntryList& list = orderLists_[n];
      std::erase_if(list, [&](const TListEntry& e) {
        return !recordTab_[static_cast<std::size_t>(e.slot)].Live();
      });
    }
  }
  if (flush) file_.Flush();
  return deleted;
}

}  // namespace talcdb
