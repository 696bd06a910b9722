// TTDEDataSet: the record-buffer layer of the TalcDB datasets.
//
// It lays out record buffers (stored-field area, calculated-field area,
// 4-byte bookmark, 1-byte bookmark flag), reads and writes field values in
// them, keeps the cursor as a 0-based index into the subclass's record
// list (-1 = before the first record) and implements bookmarks and record
// numbers. A blob field's slot in the stored-field area holds a pointer to
// a TOptimBlobStream that the buffer owns. Record access is the subclass's,
// through LoadRecordData, ActivateFilter and DeactivateFilter, and the
// count and cursor hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talcdb/dataset/tdb_data_set.h"
#include "talcdb/filter/filter_conditions.h"
#include "talcdb/storage/talc_blob_stream.h"

namespace talcdb {

class TOptimBlobStream;
class TTalcDBFileIO;
class TFilterParser;

// FilterOptions bits.
enum TFilterOption : std::uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };

class TTDEDataSet : public TTDBDataSet, public TBlobRecordHost {
 public:
  explicit TTDEDataSet(TComponent* owner = nullptr) : TTDBDataSet(owner) {}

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
  virtual TRecordBuffer ActiveRecordBuffer();
  virtual void ActivateFilter() {}
  virtual void DeactivateFilter() {}
  virtual void LoadRecordData(TRecordBuffer, int) {}
  // The file object that new blob streams read from; none by default.
  virtual TTalcDBFileIO* BlobFile() { return nullptr; }

  // Holds the database file's lock for a pass over many records (a filter,
  // a filtered search) or for a write and the read that follows it, so that
  // the operations inside take the lock without a system call each and see
  // one state of the file.
  class TReadPass {
   public:
    explicit TReadPass(TTDEDataSet& dataSet);
    ~TReadPass();
    TReadPass(const TReadPass&) = delete;
    TReadPass& operator=(const TReadPass&) = delete;

   private:
    TTalcDBFileIO* file_;
  };

  // DataSize, RecordBufferSize and FieldOffsets from the field objects;
  // then the two range key buffers (both freed again on failure).
  void PrepareBuffers();
  void FreeKeyBuffers();
  std::int32_t FieldOffset(const TField& field) const;
  TOptimBlobStream* BlobStreamIn(TRecordBuffer buffer, const TField& field) const;
  void SetCurrentRecord(int position) { currentRecord_ = position; }
  void SetModifiable(bool on) { modifiable_ = on; }
  TRecordBuffer KeyBuffer() const { return keyBuffer_; }
  void SetKeyBuffer(TRecordBuffer buffer) { keyBuffer_ = buffer; }
  TRecordBuffer FilterBuffer() const { return filterBuffer_; }
  void SetFilterBuffer(TRecordBuffer buffer) { filterBuffer_ = buffer; }
  TRecordBuffer RangeStartKey() const { return rangeStartKey_; }
  TRecordBuffer RangeEndKey() const { return rangeEndKey_; }

  // Hooks
  TRecordBuffer NewRecordBuffer() override;
  void DisposeRecordBuffer(TRecordBuffer& buffer) override;
  std::int32_t ReadBookmark(TRecordBuffer buffer) override;
  std::uint8_t ReadBookmarkFlag(TRecordBuffer buffer) override;
  void WriteBookmark(TRecordBuffer buffer, std::int32_t bookmark) override;
  void WriteBookmarkFlag(TRecordBuffer buffer, std::uint8_t flag) override;
  int RecordDataSize() override { return static_cast<std::uint16_t>(dataSize_); }
  void ClearRecordBuffer(TRecordBuffer buffer) override;
  bool ReadFieldData(const TField& field, void* destination) override;
  void WriteFieldData(TField& field, const void* source) override;
  std::unique_ptr<dataproc::TStream> OpenBlobStream(TField& field,
                                                   TBlobStreamOpenMode mode) override;
  void ConvertFieldData(const TField& field, const void* source, void* destination,
                        bool toBuffer) override;
  void CursorToStart() override { currentRecord_ = -1; }
  void CursorToEnd() override { currentRecord_ = CountRecords(); }
  void CursorToBuffer(TRecordBuffer buffer) override { CursorToBookmark(ReadBookmark(buffer)); }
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
  void ApplyFilterOptions(std::uint8_t options) override;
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
  void ChangeFilter(const std::string& text, std::uint8_t options);
  // Created at first use; shared_ptr so the header needs no complete types.
  std::shared_ptr<TFilterRecordFields> filterFields_;
  std::shared_ptr<TFilterParser> filterParser_;

  int BookmarkOffset() const { return dataSize_ + CalcFieldsSize(); }

  TTalcDBMediumType mediumType_ = mtDisk;
  int currentRecord_ = -1;
  std::int32_t dataSize_ = 0;
  std::int32_t recordBufferSize_ = 0;
  std::vector<std::int32_t> fieldOffsets_;
  TRecordBuffer rangeStartKey_ = nullptr;
  TRecordBuffer rangeEndKey_ = nullptr;
  TRecordBuffer keyBuffer_ = nullptr;
  TRecordBuffer filterBuffer_ = nullptr;
  bool modifiable_ = false;
};

}  // namespace talcdb
