// TTalcTableIO: the storage of one table of an open database.
//
// The database component creates one per table when it connects and frees it
// when it disconnects; table components that open the table share it and
// count their opens (Open/Close). While loaded the object holds the table
// header image, the field and index definitions, the record tab and one
// ordered list of entries per order: list 0 holds every live record in slot
// order, list i + 1 every live record in the order of index i. A list is
// built at its first use; an index's list from the next links of its tab,
// which are read with the record tab as the table loads and kept until then.
// Before its list is built, an index's order can be read by position
// through runs of consecutive slots made from those links (IndexOrder): a
// range filter finds its bounds that way, and the list, when it is built,
// comes from the runs. Every record operation (append, change, delete,
// read) takes the file lock at its start and releases it on every way out;
// the searches take no lock of their own.
//
// The lists reflect the file as loaded plus this object's own changes, for
// as long as no other opener writes. Every write operation, under the lock,
// first asks the file object whether another opener changed the file since
// (the file's change counter) and then reloads the header, the record tab
// and the lists (Refresh), so that a new record never takes a slot or a
// chain link from a stale copy; Synchronize does the same for a cursor that
// rebuilds its list. The searches compare with key
// values that are read from the file at a record's first probe and then kept
// per index and slot (TKeyCache) until the record is changed or deleted or
// the table is loaded again.
//
// Texts are ordered by the collation the file records (its extension
// record; "root" and Windows-1252 for a legacy file). When the file cannot
// vouch that its index chains are in that order (a legacy file, a record
// written under another collator version, a rewrite of the order cut short)
// each index's order is checked as the table loads; an index found out of
// order is searched in the collation's order, sorted in memory, and the
// file is not written for it (IndexOutOfOrder; RewriteIndexOrder mends it).
// While a rewrite of the order is under way (or was cut short) the chains
// are not followed at all: every live record is sorted afresh.
// The file object is borrowed from
// the database component and must outlive this object. Not thread-safe: one
// thread uses it at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataproc/memory_stream.h"
#include "talcdb/format/record_layout.h"
#include "talcdb/format/tab_items.h"
#include "talcdb/format/table_header.h"
#include "talcdb/storage/definitions.h"
#include "talcdb/storage/field_buffers.h"
#include "talcdb/storage/index_order.h"
#include "talcdb/storage/key_cache.h"
#include "talcdb/storage/key_probe.h"
#include "talcdb/storage/list_entry.h"
#include "talcdb/storage/order_lists.h"

namespace talcdb {

class TTalcDBFileIO;
struct TAppendBatch;

// Called once with (-1, -1, entry) when a record has been appended, then per
// index with the position the entry is about to be inserted at.
using TInsertNotification = std::function<void(int index, int position, const TListEntry&)>;
// Called per index in which a changed record moves, with positions counted
// in the order list before the move.
using TMoveNotification = std::function<void(int index, int oldPosition, int newPosition)>;

// Outcome of a binary search: -2 empty list, 0 match at position, 1 the key
// is greater than the entry at position, -1 smaller.
struct TSearchResult {
  int position = -1;
  int code = -2;
};

class TTalcTableIO {
 public:
  TTalcTableIO(TTalcDBFileIO& file, std::string tableName);
  ~TTalcTableIO();
  TTalcTableIO(const TTalcTableIO&) = delete;
  TTalcTableIO& operator=(const TTalcTableIO&) = delete;

  void Open();
  void Close();
  int UseCount() const { return useCount_; }
  bool Loaded() const { return tableIndex_ >= 0; }

  const std::string& TableName() const { return tableName_; }
  // The database file the table lives in (borrowed).
  TTalcDBFileIO& File() const { return file_; }
  int TableIndex() const { return tableIndex_; }
  const TTalcFieldDefs& FieldDefs() const { return fieldDefs_; }
  const TTalcIndexDefs& IndexDefs() const { return indexDefs_; }
  // The file's collation, which orders and compares this table's texts.
  const TCollation& TextCollation() const { return *collation_; }
  // Whether index i's chain in the file was found out of the collation's
  // order when its list was built (the list is then sorted in memory); the
  // list is built first when it was not yet.
  bool IndexOutOfOrder(int index);
  // Checks every index's order as its list is built even where the file
  // vouches for it (`talcdb check`); set before the first list is built.
  void SetVerifyOrder(bool verify) { verifyOrder_ = verify; }
  // Writes every index chain in the order of the order lists (the
  // collation's order), under the file lock; afterwards no index is out of
  // order. An index whose tab was never built is left alone, and so is
  // every block of links and every head that already is as it should be.
  // Returns how many indexes it changed.
  int RewriteIndexOrder();
  const TTableHeader& Header() const { return header_; }
  std::int32_t RecordSize() const { return layout_.recordSize; }
  const std::vector<std::int32_t>& FieldPositions() const { return layout_.fieldPositions; }
  int AutoIncField() const { return layout_.autoIncField; }
  const TIntegerAry& RecordTabBlocks() const { return recordTabBlocks_; }

  // 0 = slot order, i + 1 = order of index i; an index's list is built
  // from the file at its first use (under the lock).
  const TEntryList& OrderList(int listNumber);
  // The same list for a cursor to keep without a copy: the storage copies
  // it before it changes it, so the cursor's stays as it was taken.
  std::shared_ptr<TEntryList> SharedOrderList(int listNumber);
  // Index i's order by position, for reading a few positions of it (the
  // bounds of a range) without its list: the list once it is built, else
  // runs of consecutive slots followed through the next links read with
  // the record tab, while those are current and the file's order can be
  // trusted; else the list is built. Catches up with other openers first
  // (under the lock). Valid until the next call that may load the table.
  TIndexOrder IndexOrder(int index);
  int PrimaryIndex() const;

  // Whether field f's stored bytes pass the encryption / compression modules.
  bool FieldEncrypted(int field) const;
  bool FieldCompressed(int field) const;

  // Takes the lock and reloads when another opener changed the file (an
  // index's list again at its next use).
  void Synchronize();
  // Counts the reloads; a cursor list copied before a reload is stale.
  std::uint64_t Reloads() const { return reloads_; }
  // Position of slot in list 0, or -1 when the slot is not live.
  int SlotPosition(std::int32_t slot);

  void AppendRecord(TFieldBuffers& buffers, bool flush, const TInsertNotification& notify = {});
  // Appends the records in order under one hold of the lock, making the
  // same file bytes as one AppendRecord each but in a few writes
  // (append_batch.h). appended: how many came before the one that failed,
  // when one fails. On a disk database the failure then rolls back the
  // batch with the transaction it runs in (TTalcDBFileIO::Unlock); in a
  // memory database, which has no journal, those before it are kept.
  void AppendRecords(const std::vector<TFieldBuffers*>& records, bool flush, std::size_t& appended,
                     const TInsertNotification& notify = {});
  // The same for records that source gives one at a time (null after the
  // last); each is written into the batch before the next is asked for, so
  // the source may fill the same buffers again.
  using TRecordSource = std::function<TFieldBuffers*()>;
  void AppendRecords(const TRecordSource& source, bool flush, std::size_t& appended,
                     const TInsertNotification& notify = {});
  void UpdateRecord(TFieldBuffers& buffers, int position, bool flush,
                    const TMoveNotification& notify = {});
  void DeleteRecord(int position, bool flush);
  // Deletes the live records of the given slots under one hold of the lock
  // (a slot not live is passed over), each published by its deleted flag
  // as DeleteRecord does, and takes them out of every order list in one
  // pass; returns how many it deleted.
  std::size_t DeleteRecords(const std::vector<std::int32_t>& slots, bool flush);
  void ReadRecord(TFieldBuffers& buffers, const TEntryList& list, int position);
  // One stored field of a record, decoded, into target (emptied first).
  void ReadFieldValue(dataproc::TMemoryStream& target, std::int32_t slot, int field);

  // keyFields 0 means every key field of the index.
  TSearchResult SearchIndex(const TFieldBuffers& buffers, const TEntryList& list, bool partial,
                            int keyFields, int index);
  TSearchResult SearchIndexBound(const TFieldBuffers& buffers, const TEntryList& list, bool partial,
                                 int keyFields, bool first, int index);
  int InsertPosition(const TFieldBuffers& buffers, int index);

  // Lists by index number, -1 meaning list 0; -1 when out of range or absent.
  int ConvertPosition(int fromIndex, int position, int toIndex);
  int SlotOrderPosition(int listNumber, int position);
  int CursorToSlotOrder(const TEntryList& list, int position);
  int IndexToCursor(int index, int position, const TEntryList& list);

 private:
  void Load();
  void Unload();
  // Under the lock: reloads the header and the lists when the file was
  // changed by another opener since they were read; true when it did.
  // Writes call it first: every order list is then built.
  bool Refresh();
  // The reload of Refresh alone; index lists are built when used.
  bool CatchUp();
  // The position in list 0 of the record a caller named by its position in
  // the list as it was before a Refresh; "Record not found" when another
  // opener deleted it.
  int LivePosition(std::int32_t slot);
  // The record tab, and beside it the index tabs' blocks and next links;
  // the lists are left to be built at their first use.
  void LoadRecords();
  void BuildSlotList();
  void BuildIndexList(int index);
  // Fills list with index's chain, through the next links read with the
  // record tab when they are still current, else through its tab read
  // afresh (with its block offsets); false when a link leads outside the
  // table.
  bool FollowChain(int index, TEntryList& list);
  // Makes runs_[index] from the links read with the record tab, which it
  // then frees; false when they cannot serve (see IndexOrder) or lead
  // outside the table (the list's build then reports the damage).
  bool MakeRuns(int index);
  // Whether the links read with the record tab are still current: this
  // object has written nothing to the file since.
  bool LoadedLinksCurrent() const;
  void BuildAllLists();
  // Whether the chains in the file can be taken as they are.
  bool OrderTrusted() const;
  // Whether a rewrite of the chains is under way or was cut short.
  bool OrderBeingRewritten() const;
  // Checks index i's order list and sorts it in memory when it is out of
  // order.
  void CheckIndexOrder(int index);
  // Two records' keys of index i, as the index orders them (-1, 0, 1).
  int CompareSlots(int index, std::int32_t a, std::int32_t b);
  void CheckLoaded() const;
  std::int64_t HeaderOffset() const;

  // Fills probe_ with the key of the buffers for index; sortKeys: see
  // AddSortKeys (never for a partial key).
  TKeyProbe& PrepareProbe(const TFieldBuffers& buffers, bool partial, int keyFields, int index,
                          bool sortKeys);
  // Makes the sort keys of the probe's texts, which searches compare with.
  void AddSortKeys(TKeyProbe& probe);
  int CompareKey(const TKeyProbe& probe, const TListEntry& entry);
  // The cached key values of slot in index, read from the file first when
  // the cache has none, or none with sort keys when they are asked for.
  const TKeyCache::TEntry& CachedKeys(int index, std::int32_t slot, bool sortKeys);
  TSearchResult Search(const TKeyProbe& probe, const TEntryList& list);
  // The same search over any list that reads entries by position.
  template <typename TList>
  TSearchResult SearchIn(const TKeyProbe& probe, const TList& list);
  TSearchResult SearchBound(const TKeyProbe& probe, const TEntryList& list, bool first);
  int InsertPosition(TKeyProbe& probe);
  template <typename TList>
  int InsertPositionIn(TKeyProbe& probe, const TList& list);
  // The record of slot was just written from image (the stored bytes of
  // its fields): its key values are kept from there instead of being read
  // back at its first probe.
  // decoded: image holds every field's value before encryption.
  void KeepKeys(std::int32_t slot, const std::uint8_t* image, bool decoded = false);
  // The record of slot is changing: its cached key values are stale.
  void ForgetKeys(std::int32_t slot);
  void CheckUnique(const TFieldBuffers& buffers, int changedPosition);
  // newAreaAt: where a new area goes (advanced past it); null for a change.
  // areas: when given, a new area's bytes (with their padding) are added
  // to it for the caller to write, instead of being written.
  // A changed blob whose stored bytes equal the old ones keeps its area
  // (newAreaAt is then not advanced).
  void WriteBlob(TFieldBufferItem& item, int field, std::uint8_t* locatorInImage,
                 std::int64_t* newAreaAt, std::vector<std::uint8_t>* areas, bool changing);
  // The new record's slot n, its place p and successor in each index.
  struct TNewLink {
    bool linked = false;  // false: the index has no tab to link into
    int position = 0;
    std::int32_t before = 0;  // the slot at position - 1, when position > 0
    std::int32_t next = layout::kEndOfChain;
  };
  void RelinkRecord(TFieldBuffers& buffers, int position, const TMoveNotification& notify,
                    std::vector<std::uint8_t>& image, std::int64_t imageOffset);
  // Links slot behind the live record `before` at position - 1 of index's
  // order (or at the head, position 0): one write. The slot's own item must
  // already hold its successor.
  void PublishLink(int index, int position, std::int32_t before, std::int32_t slot);
  // In a batch, the order lists of the indexes are kept in chunks while
  // its records are placed (TAppendBatch::order); these read and change
  // index i's list wherever it is kept.
  std::int32_t IndexOrderSlot(int index, int position);
  void IndexOrderInsert(int index, int position, const TListEntry& entry);
  // Hands a batch's chunked lists back to the order lists.
  void SettleBatchOrder();
  // A failed write leaves the lists unlike the file: the next operation reloads.
  void MarkStale() { seenChanges_ = ~std::uint64_t{0}; }

  // Whether a batch can hold its writes back (else its records go one by one).
  bool BatchPossible() const;
  // Whether the key caches still hold the batch's records.
  bool BatchKeysKept(const TAppendBatch& batch) const;
  // Writes what the batch holds, in the crash-safe order, and empties it.
  void CommitBatch(TAppendBatch& batch);
  // A write of an append: to the file, or into the running batch; link: a
  // chain link into a new record from one already live (or an index head).
  void PutBytes(std::int64_t offset, const void* data, std::int64_t count, bool link);

  TIndexTabItem ReadIndexItem(int index, std::int32_t slot);
  void WriteIndexItem(int index, const TIndexTabItem& item);
  void WriteHeaderField(int headerOffset, std::int32_t value);

  TTalcDBFileIO& file_;
  std::uint64_t seenChanges_ = 0;  // the file object's ForeignChanges when loaded
  std::uint64_t reloads_ = 0;
  std::string tableName_;
  int useCount_ = 0;
  int tableIndex_ = -1;
  TTalcFieldDefs fieldDefs_;
  TTalcIndexDefs indexDefs_;
  TTableHeader header_;
  TRecordLayout layout_;
  TRecordTabItems recordTab_;
  TIntegerAry recordTabBlocks_;
  std::vector<TIntegerAry> indexTabBlocks_;
  // Per index, its next links as LoadRecords read them, kept until the
  // index's list is first built from them. Only current while this
  // process has written nothing to the file since (another opener's writes
  // load the table again): a write may have changed a chain.
  std::vector<TIndexLinks> loadedLinks_;
  // Per index, its order as runs (IndexOrder), made from its links and
  // current for as long as they would be; the list is built from them.
  std::vector<std::optional<TIndexRuns>> runs_;
  // The deleted items of the record tab as loaded (runs need not look for
  // them when there are none; they serve only until this object writes).
  std::int64_t deletedRecords_ = 0;
  std::uint64_t linksWrites_ = 0;
  TOrderLists orderLists_;
  std::vector<TKeyCache> keyCaches_;  // per index
  const TCollation* collation_ = &Collation();
  std::vector<bool> outOfOrder_;  // per index
  bool verifyOrder_ = false;
  TKeyProbe probe_;                      // the key of the search that runs
  dataproc::TMemoryStream scratch_;      // stored key values read from the file
  std::vector<std::uint8_t> readImage_;  // a record read where the file is not mapped
  std::vector<std::uint8_t> readValue_;  // a decrypted field value read
  std::vector<std::uint8_t> image_;      // the record an append writes
  std::vector<std::uint8_t> value_;      // one field value an append stores
  std::vector<std::uint8_t> areas_;      // the new blob areas an append or a change writes
  std::vector<std::uint8_t> run_;        // the new bytes an append writes at once
  std::int64_t changingAt_ = 0;          // data offset of the record a change rewrites
  TAppendBatch* batch_ = nullptr;        // the appends running in AppendRecords
  std::vector<std::uint8_t> decoded_;    // a batch's record with its values before encryption
};

}  // namespace talcdb
