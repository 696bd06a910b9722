// RecordBufferDataSet: the record-buffer layer of the TalcDB datasets.
//
// It lays out record buffers (stored-field area, calculated-field area,
// 4-byte bookmark, 1-byte bookmark flag), reads and writes field values in
// them, keeps the cursor as a 0-based index into the subclass's record
// list (-1 = before the first record) and implements bookmarks and record
// numbers. A stored blob field takes no bytes: the buffer owns a
// TOptimBlobStream for it. Record access is the subclass's,
// through LoadRecordData, ActivateFilter and DeactivateFilter, and the
// count and cursor hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "talcdb/dataset/database_bound_data_set.h"
#include "talcdb/filter/filter_conditions.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/storage/talc_blob_stream.h"

namespace talcdb {

class TOptimBlobStream;
class TTalcDBFileIO;
class TFilterParser;

class RecordBufferDataSet : public DatabaseBoundDataSet, public TBlobRecordHost {
 public:
  explicit RecordBufferDataSet(TComponent* owner = nullptr) : DatabaseBoundDataSet(owner) {}

  TTalcDBMediumType MediumType() const override { return mediumType_; }
  void SetMediumType(TTalcDBMediumType value);
  void DatabaseMediumChanged(TTalcDBMediumType value) override;

  int CurrentRecord() const { return currentRecord_; }
  std::int32_t DataSize() const { return dataSize_; }
  std::int32_t RecordBufferSize() const { return recordBufferSize_; }

  // TBlobRecordHost
  TOptimBlobStream* ActiveBlobStream(int fieldNo) override;
  void MarkFieldModified(int) override {}
  void FieldDataChanged(int fieldNo) override;

 protected:
  virtual RecordBuffer* ActiveRecordBuffer();
  virtual void ActivateFilter() {}
  virtual void DeactivateFilter() {}
  virtual void LoadRecordData(RecordBuffer&, int) {}
  // The file object that new blob streams read from; none by default.
  virtual TTalcDBFileIO* BlobFile() { return nullptr; }

  // Holds the database file's lock for a pass over many records (a filter,
  // a filtered search) or for a write and the read that follows it, so that
  // the operations inside take the lock without a system call each and see
  // one state of the file.
  class TReadPass {
   public:
    explicit TReadPass(RecordBufferDataSet& dataSet) : lock_(dataSet.BlobFile()) {}

   private:
    TFileLockGuard lock_;  // nothing without a file
  };

  // DataSize, RecordBufferSize and FieldOffsets from the field objects;
  // then the two range key buffers (both freed again on failure).
  void PrepareBuffers();
  void FreeKeyBuffers();
  std::int32_t FieldOffset(const TField& field) const;
  // The blob stream of field in buffer; null without a buffer, and for a
  // field that is not a stored blob.
  TOptimBlobStream* BlobStreamIn(const RecordBuffer* buffer, const TField& field) const;
  void SetCurrentRecord(int position) { currentRecord_ = position; }
  void SetModifiable(bool on) { modifiable_ = on; }
  RecordBuffer* KeyBuffer() const { return keyBuffer_; }
  void SetKeyBuffer(RecordBuffer* buffer) { keyBuffer_ = buffer; }
  RecordBuffer* FilterBuffer() const { return filterBuffer_; }
  void SetFilterBuffer(RecordBuffer* buffer) { filterBuffer_ = buffer; }
  RecordBuffer& RangeStartKey() { return rangeStartKey_; }
  RecordBuffer& RangeEndKey() { return rangeEndKey_; }

  // Hooks
  RecordBuffer NewRecordBuffer() override;
  std::int32_t ReadBookmark(const RecordBuffer& buffer) override;
  std::uint8_t ReadBookmarkFlag(const RecordBuffer& buffer) override;
  void WriteBookmark(RecordBuffer& buffer, std::int32_t bookmark) override;
  void WriteBookmarkFlag(RecordBuffer& buffer, std::uint8_t flag) override;
  int RecordDataSize() override { return static_cast<std::uint16_t>(dataSize_); }
  void ClearRecordBuffer(RecordBuffer& buffer) override;
  bool ReadFieldData(const TField& field, void* destination) override;
  void WriteFieldData(TField& field, const void* source) override;
  std::unique_ptr<dataproc::TStream> OpenBlobStream(TField& field,
                                                    TBlobStreamOpenMode mode) override;
  std::string ReadBlobText(TField& field) override;
  void ConvertFieldData(const TField& field, const void* source, void* destination,
                        bool toBuffer) override;
  void CursorToStart() override { currentRecord_ = -1; }
  void CursorToEnd() override { currentRecord_ = CountRecords(); }
  void CursorToBuffer(const RecordBuffer& buffer) override {
    CursorToBookmark(ReadBookmark(buffer));
  }
  int CurrentRecNo() override;
  void MoveToRecNo(int recNo) override;
  bool IsModifiable() override { return modifiable_; }
  void RunRecordWrite(const std::function<void()>& write) override;
  void RunAfterOpen() override;

  // ---- Filtering (dataset_filtering.cpp) ----
  // The Filter text and FilterOptions, each checked by parsing before it is
  // stored; on an active, filtered dataset the filter is applied again and
  // the old text comes back when that fails.
  void ApplyFilterText(const std::string& text) override;
  void ApplyFilterOptions(FilterOptionSet options) override;
  void ApplyFiltered(bool on) override;
  bool FindFilteredRecord(bool restart, bool forward) override;
  // Whether the record in FilterBuffer passes OnFilterRecord and Filter.
  bool RecordAccepted();
  // Parses the Filter text (GETDATE is fixed now); nothing when it is empty.
  void ParseFilter();
  // What the parsed Filter demands of single fields in every record it
  // accepts, with the dataset's field indexes; none while OnFilterRecord is
  // set, which is asked about every record.
  std::vector<TFieldCondition> RequiredFilterConditions();

 private:
  class TFilterRecordFields;
  void ChangeFilter(const std::string& text, FilterOptionSet options);
  // Created at first use; shared_ptr so the header needs no complete types.
  std::shared_ptr<TFilterRecordFields> filterFields_;
  std::shared_ptr<TFilterParser> filterParser_;

  int BookmarkOffset() const { return dataSize_ + CalcFieldsSize(); }

  TTalcDBMediumType mediumType_ = mtDisk;
  int currentRecord_ = -1;
  std::int32_t dataSize_ = 0;
  std::int32_t recordBufferSize_ = 0;
  std::vector<std::int32_t> fieldOffsets_;
  RecordBuffer rangeStartKey_;
  RecordBuffer rangeEndKey_;
  RecordBuffer* keyBuffer_ = nullptr;
  RecordBuffer* filterBuffer_ = nullptr;
  bool modifiable_ = false;
};

}  // namespace talcdb
