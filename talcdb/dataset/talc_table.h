// TTalcTable: the dataset over one table of a TalcDB database.
//
// It opens the table's storage (TTalcTableIO, shared with other tables open
// on the same table and owned by the database) through its database, keeps
// its own cursor list of the table's records in the order of one index (or
// in slot order), reads records into record buffers, and searches records
// by field values: by seeking an index whose fields are exactly the key
// fields, or by scanning the cursor list. Memo contents are read from the
// file only when a memo field is read.
//
// Typical use (the thesaurus):
//   table.SetDatabaseName("/path/default.tdb"); table.SetTableName("table");
//   table.Open();
//   if (table.FindByValues("words", std::string("happy")))
//     text = table.FieldByName("synonyms").AsString();
//   table.Append(); table.FieldByName("words").SetAsString("glad"); table.Post();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "talcdb/dataset/data_source.h"
#include "talcdb/dataset/record_buffer_data_set.h"
#include "talcdb/storage/table_io.h"

namespace talcdb {

class TTalcTable : public RecordBufferDataSet {
 public:
  explicit TTalcTable(TComponent* owner = nullptr);
  ~TTalcTable() override;

  // Also clears TableName and IndexName, even when the name is unchanged.
  void SetDatabaseName(const std::string& value) override;
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& value);
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& value);
  // A read-only table refuses edits; opened on a file named by
  // DatabaseName it opens the file read-only (OpensReadOnly).
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool OpensReadOnly() const override { return readOnly_; }
  TIndexDefs& IndexDefs() { return indexDefs_; }
  int CurrentIndex() const { return currentIndex_; }
  // Records the last filter pass read and evaluated (fewer than the cursor
  // list holds when an index narrowed it).
  int FilterRecordsRead() const { return filterRecordsRead_; }
  TTalcTableIO* TableStorage() const { return tableStorage_; }
  const TCollation& TextCollation() const override {
    return tableStorage_ != nullptr ? tableStorage_->TextCollation() : Collation();
  }

  TDataSource* MasterSource() const { return masterLink_.DataSource(); }
  // Raises "Circular datalinks are not allowed" when source already takes
  // its records from this table.
  void SetMasterSource(TDataSource* source);
  const std::string& MasterFields() const { return masterLink_.FieldNames(); }
  // ";"-separated master field names; a refused name leaves the old ones.
  void SetMasterFields(const std::string& names);
  TDataSource* MasterDataSource() override { return masterLink_.DataSource(); }
  bool RangeActive() const { return rangeActive_; }
  int RangeFieldCount() const { return rangeFieldCount_; }

  ComponentProgressEvent OnFilterProgress;

  // A batch of writes to an open table (an import): holds the database
  // file's lock from its making to its end, so that the appends, changes and
  // deletes inside take the lock without a system call each, see no other
  // writer and write the file's change counter once. Each write keeps its
  // own crash-safe order, so a process killed during a batch leaves every
  // write of the batch that had returned, and the one under way whole, not
  // at all, or published but missing from some index chains (which
  // `talcdb check --repair` links). Other openers wait for the lock while
  // the batch lasts. Make it on the stack, after Open.
  class TWriteBatch {
   public:
    explicit TWriteBatch(TTalcTable& table) : pass_(table) {}

   private:
    TReadPass pass_;
  };

 protected:
  // Hooks
  void OpenStorage() override;
  void CloseStorage() override;
  bool IsStorageOpen() override { return recordList_ != nullptr; }
  void LoadFieldDefs() override;
  int CountRecords() override;
  TGetResult FetchRecord(RecordBuffer& buffer, TGetMode mode, bool raiseOnError) override;
  void CursorToBookmark(std::int32_t bookmark) override;
  void LoadRecordData(RecordBuffer& buffer, int position) override;
  bool FindByValuesHook(const std::string& keyFields, const TVariantArray& keyValues,
                        FindOptions options) override;
  TVariantArray ReadByValuesHook(const std::string& keyFields, const TVariantArray& keyValues,
                                 const std::string& resultFields) override;
  TTalcDBFileIO* BlobFile() override;
  // Filtering of the cursor list (table_filter.cpp).
  void ActivateFilter() override;
  void DeactivateFilter() override;
  // Writes (table_editing.cpp).
  bool IsModifiable() override;
  void RaiseNotModifiable() override;
  void StoreRecord() override;
  void AppendRecordData(RecordBuffer& buffer, bool append) override;
  void DeleteCurrentRecord() override;
  void PostChanges() override;
  // The master range (table_range.cpp).
  void RunAfterOpen() override;
  void RefreshCursor() override;

  // The cursor list, which writes, ranges and filtering change. Showing a
  // whole order list it is that list itself, shared with the storage; the
  // first change through RecordList makes it the table's own copy.
  // After a write during which the storage reloaded because another opener
  // had changed the file, the cursor list (from before) is taken again and
  // the cursor goes to the slot written, when it is still listed.
  void ResyncAfterReload(std::uint64_t reloadsBefore, std::int32_t slot);
  TEntryList& RecordList() {
    if (recordList_.use_count() > 1) recordList_ = std::make_shared<TEntryList>(*recordList_);
    return *recordList_;
  }
  // Under the file lock: the storage and the cursor list brought up to date
  // with what other openers wrote since; the cursor stays on its record.
  void CatchUpWithFile();
  // Selects the index named by IndexName (else the primary, else slot
  // order) and reloads the cursor list from its order list.
  void SelectIndex();
  // Binds one field buffer per table field to buffer.
  void BindFieldBuffers(TFieldBuffers& buffers, RecordBuffer& buffer);

 private:
  // The shared search: the position found, or -1.
  int Search(const std::string& keyFields, const TVariantArray& keyValues, FindOptions options,
             bool moveCursor);
  int ChooseIndex(const std::vector<TField*>& keys, bool caseInsensitive) const;
  int SeekIndex(int index, RecordBuffer& buffer, int keyCount, bool partial);
  int Scan(const std::vector<TField*>& keys, const RecordBuffer& buffer, bool partial,
           bool caseInsensitive);

  void CheckWritable();
  void AddRecord(RecordBuffer& buffer);
  void ModifyRecord(int position, RecordBuffer& buffer);
  void RecordInserted(int index, int position, const TListEntry& entry);
  void RecordMoved(int index, int oldPosition, int newPosition);
  // Where the active buffer's key goes in the cursor list.
  int KeyPosition();

  bool MasterRangeWanted() const;
  void ApplyMasterRange();
  void CancelMasterRange();
  void FillRangeKey(RecordBuffer& key, const std::vector<TField*>& masterFields);
  // The range start and end in list (end < start: no records); false when
  // the list is empty.
  bool RangeBounds(const TEntryList& list, int& start, int& end);
  // The cursor list := entries start ... end of list.
  void KeepRange(const TEntryList& list, int start, int end);
  // The records of the cursor list a filter pass reads: when byPosition,
  // those at positions (rising); else positions from .. to - 1, and of
  // those, when bySlot, only the slots marked in wanted.
  struct TFilterCandidates {
    int from = 0;
    int to = 0;
    bool bySlot = false;
    std::vector<bool> wanted;
    bool byPosition = false;
    std::vector<int> positions;
  };
  // Narrows candidates to the index range that the filter's conditions
  // leave; false (candidates unchanged) when no index narrows the filter.
  bool FilterCandidates(TFilterCandidates& candidates);

  std::string tableName_;
  std::string indexName_;
  bool readOnly_ = false;
  TIndexDefs indexDefs_;
  TTalcTableIO* tableStorage_ = nullptr;
  std::shared_ptr<TEntryList> recordList_;
  std::uint64_t listReloads_ = 0;  // the storage's Reloads when the list was copied
  int currentIndex_ = -1;
  bool rangeActive_ = false;
  int rangeFieldCount_ = 0;
  int filterRecordsRead_ = 0;
  TFieldBuffers readBuffers_;  // LoadRecordData's, reused from record to record
  TMasterDataLink masterLink_;
};

}  // namespace talcdb
