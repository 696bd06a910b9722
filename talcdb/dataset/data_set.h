// TDataSet: the engine's own data-set framework, the base of every dataset.
//
// It keeps the state (inactive, browse, ... new-value, with temporary states
// that are entered and restored), the field objects and field definitions,
// one active record buffer plus a temporary and a calc-fields buffer, the
// BOF/EOF flags, the scroll and open/close events, and the data sources
// that listen to it. Everything that touches records is left to hooks that
// a subclass fills in (protected virtuals, named as the engine's layers name
// them). The framework makes its buffers only through NewRecordBuffer and
// owns them as values.
//
// Opening runs AcquireCursor (whose default opens storage), allocates the
// buffers, fetches the first record and runs RunAfterOpen; a failure on the
// way runs ReleaseCursor, so nothing acquired is kept. A subclass whose
// hooks must run while closing calls Close() in its own destructor.
// One thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "talcdb/dataset/component.h"
#include "talcdb/dataset/definitions.h"
#include "talcdb/dataset/field.h"
#include "talcdb/dataset/record_buffer.h"
#include "talcdb/dataset/variant.h"
#include "talcdb/format/file_collation.h"
#include "talcdb/format/flags.h"

namespace dataproc {
class TStream;
}

namespace talcdb {

class TDataSource;

enum TDataSetState {
  dsInactive = 0,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
};

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };

enum TDataEvent {
  deFieldChange = 0,
  deRecordChange = 1,
  deDataSetChange = 2,
  deDataSetScroll = 3,
  deLayoutChange = 4,
  deUpdateRecord = 5,
  deUpdateState = 6,
  deCheckBrowseMode = 7,
  dePropertyChange = 8,
  deFieldListChange = 9,
  deFocusControl = 10,
  deParentScroll = 11,
  deConnectChange = 12,
};

// Where a record buffer stands: a stored record, or a new one being
// inserted before the cursor (inserted) or added at the end (EOF).
enum TBookmarkFlag : std::uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };

enum TBlobStreamOpenMode { bsmRead = 0, bsmWrite = 1, bsmReadWrite = 2 };

// How FindByValues and Locate match their key values.
enum class FindOption : std::uint8_t {
  CaseInsensitive = 1 << 0,
  PartialKey = 1 << 1,  // a text key matches every text it begins
};
TALCDB_FLAG_OPERATORS(FindOption)
using FindOptions = Flags<FindOption>;

// How the filter expression compares texts.
enum class FilterOption : std::uint8_t {
  CaseInsensitive = 1 << 0,
  NoPartialCompare = 1 << 1,  // 'abc*' is the text itself, not a prefix
};
TALCDB_FLAG_OPERATORS(FilterOption)
using FilterOptionSet = Flags<FilterOption>;

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;

  // ---- State ----
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  // ---- Navigation ----
  void First();
  void Last();
  void Next();
  void Prior();
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  // No current record (inactive, or open on no records).
  bool IsEmpty() const { return !Active() || !hasRecord_; }
  int RecordCount();
  int RecNo();
  void SetRecNo(int value);
  std::optional<std::int32_t> GetBookmark();
  void GotoBookmark(std::int32_t bookmark);

  // ---- Editing (data_set_editing.cpp) ----
  // Edit, Insert and Append put the active buffer in the edit or insert
  // state; Post stores it and shows the stored record, Cancel drops it and
  // shows the record the cursor is on. A failed Post keeps the state, so the
  // values can be corrected and posted again. Delete removes the current
  // record and shows the one that takes its place (or the new last one).
  bool CanModify() { return Active() && IsModifiable(); }
  void Edit();
  void Insert() { BeginInsert(false); }
  void Append() { BeginInsert(true); }
  void Post();
  void Cancel();
  void Delete();
  // Adds one record whose stored fields take values in field order (missing
  // or null values leave a field clear) and shows it.
  void AppendRecord(const TVariantArray& values) { AddRecordWith(values, true); }
  void InsertRecord(const TVariantArray& values) { AddRecordWith(values, false); }
  // Posts any pending edit, reloads the cursor from storage and shows the
  // record at the cursor's position.
  void Refresh();

  // ---- Searching ----
  bool Locate(const std::string& keyFields, const TVariantArray& keyValues, FindOptions options);
  bool FindByValues(const std::string& keyFields, const TVariant& keyValue,
                    FindOptions options = {});
  bool FindByValues(const std::string& keyFields, const TVariantArray& keyValues,
                    FindOptions options = {});
  // The values of resultFields (";"-separated) of the record whose keys
  // match; an empty array (null) when none does. The cursor does not move.
  TVariantArray ReadByValues(const std::string& keyFields, const TVariantArray& keyValues,
                             const std::string& resultFields);
  bool FindFirst() { return FindFilteredRecord(true, true); }
  bool FindLast() { return FindFilteredRecord(true, false); }
  bool FindNext() { return FindFilteredRecord(false, true); }
  bool FindPrior() { return FindFilteredRecord(false, false); }

  // ---- Fields ----
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) { return *fields_.at(static_cast<std::size_t>(index)); }
  TField* FindField(const std::string& name);
  // Raises "Field '{}' not found" with this dataset.
  TField& FieldByName(const std::string& name);
  TField* FieldByNumber(int fieldNo);
  // The fields named in names (";"-separated), raising for an unknown one.
  std::vector<TField*> GetFieldList(const std::string& names);
  // A calculated field, added while closed; lives until the dataset dies.
  TField& AddCalculatedField(const std::string& name, TFieldType type, std::int32_t size);
  bool DefaultFields() const { return defaultFields_; }
  std::unique_ptr<dataproc::TStream> CreateBlobStream(TField& field, TBlobStreamOpenMode mode);
  // The whole value of a blob field, as a stream opened for reading gives it.
  std::string BlobText(TField& field);

  // ---- Filter properties (stored here; behaviour in the subclass hooks) ----
  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& text) { ApplyFilterText(text); }
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on) { ApplyFiltered(on); }
  FilterOptionSet FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(FilterOptionSet options) { ApplyFilterOptions(options); }

  bool AutoCalcFields() const { return autoCalcFields_; }
  void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll,
      BeforeRefresh, AfterRefresh, OnCalcFields, BeforePost, AfterPost, BeforeDelete, AfterDelete,
      OnNewRecord;
  TFilterRecordEvent OnFilterRecord;

  // ---- Services the field objects and data sources use ----
  // nativeFormat false: the record buffer's bytes as stored, dates unconverted.
  bool GetFieldData(const TField& field, void* destination, bool nativeFormat = true);
  // nativeFormat false: source holds the bytes as stored, dates unconverted.
  void SetFieldData(TField& field, const void* source, bool nativeFormat = true);
  void DataEvent(TDataEvent event, std::intptr_t info);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  virtual TDataSource* MasterDataSource() { return nullptr; }
  // The collation of the file the records come from: how texts are encoded
  // (fields cut them at its character boundaries), compared and filtered.
  // The legacy one (Windows-1252, "root") by default.
  virtual const TCollation& TextCollation() const { return Collation(); }

 protected:
  // ---- Services for subclasses ----
  TDataSetState SetTempState(TDataSetState state);
  void RestoreState(TDataSetState state);
  void SetState(TDataSetState state);
  // Posts any pending edit and sends the check-browse-mode event.
  void CheckBrowseMode();
  void CheckInactive();
  void CheckActive();
  // Refreshes the active buffer from the cursor's current record.
  void Resync();
  void CursorPosChanged() { cursorPosChanged_ = true; }
  void DoBeforeScroll();
  void DoAfterScroll();
  void DoAfterOpen();
  // The buffers, null while the dataset is closed; ActiveBuffer is also
  // null while it shows no record.
  RecordBuffer* ActiveBuffer() { return hasRecord_ ? RawActiveBuffer() : nullptr; }
  RecordBuffer* RawActiveBuffer() { return Held(activeBuffer_); }
  RecordBuffer* TempBuffer() { return Held(tempBuffer_); }
  RecordBuffer* CalcBuffer() const { return calcBuffer_; }
  void SetCalcBuffer(RecordBuffer* buffer) { calcBuffer_ = buffer; }
  void CalculateFields(RecordBuffer& buffer);
  int CalcFieldsSize() const { return calcFieldsSize_; }
  // One field object per definition (default fields); binds calculated ones.
  void CreateFields();
  void DestroyDefaultFields();
  void StoreFilterText(const std::string& text) { filterText_ = text; }
  void StoreFilterOptions(FilterOptionSet options) { filterOptions_ = options; }
  void StoreFiltered(bool on) { filtered_ = on; }

  // ---- Hooks ----
  virtual void ReleaseCursor();
  virtual void ConvertFieldData(const TField& field, const void* source, void* destination,
                                bool toBuffer);
  virtual void RunAfterOpen() { DoAfterOpen(); }
  virtual bool FindFilteredRecord(bool restart, bool forward);
  virtual bool IsModifiable() { return false; }
  // Raises the error for a change that IsModifiable refuses.
  virtual void RaiseNotModifiable();
  virtual int CountRecords() { return 0; }
  virtual int CurrentRecNo() { return -1; }
  virtual void RefreshCursor() {}
  virtual void AcquireCursor(bool infoQuery);
  virtual void ApplyFiltered(bool on);
  virtual void ApplyFilterOptions(FilterOptionSet options);
  virtual void ApplyFilterText(const std::string& text);
  virtual void MoveToRecNo(int recNo);
  virtual RecordBuffer NewRecordBuffer() = 0;
  virtual std::int32_t ReadBookmark(const RecordBuffer& buffer) = 0;
  virtual std::uint8_t ReadBookmarkFlag(const RecordBuffer& buffer) = 0;
  virtual int RecordDataSize() = 0;
  virtual void AppendRecordData(RecordBuffer& buffer, bool append);
  virtual void DeleteCurrentRecord();
  virtual void CursorToStart() = 0;
  virtual void CursorToBookmark(std::int32_t bookmark) = 0;
  virtual void ClearRecordBuffer(RecordBuffer& buffer) = 0;
  virtual void CursorToEnd() = 0;
  virtual void StoreRecord();
  virtual void CursorToBuffer(const RecordBuffer& buffer) = 0;
  virtual void WriteBookmarkFlag(RecordBuffer& buffer, std::uint8_t flag) = 0;
  virtual void WriteBookmark(RecordBuffer& buffer, std::int32_t bookmark) = 0;
  virtual void WriteFieldData(TField& field, const void* source) = 0;
  virtual TGetResult FetchRecord(RecordBuffer& buffer, TGetMode mode, bool raiseOnError) = 0;
  virtual void CloseStorage() = 0;
  virtual void ReportError(const std::exception& error);
  virtual void LoadFieldDefs() = 0;
  virtual void OpenStorage() = 0;
  virtual bool IsStorageOpen() = 0;
  virtual bool IsBookmarkUsable() { return IsStorageOpen(); }
  virtual std::unique_ptr<dataproc::TStream> OpenBlobStream(TField& field,
                                                            TBlobStreamOpenMode mode) = 0;
  // BlobText's work: the value handed over as the dataset holds it, without
  // a stream between.
  virtual std::string ReadBlobText(TField& field) = 0;
  virtual bool ReadFieldData(const TField& field, void* destination) = 0;
  virtual bool FindByValuesHook(const std::string& keyFields, const TVariantArray& keyValues,
                                FindOptions options);
  virtual TVariantArray ReadByValuesHook(const std::string& keyFields,
                                         const TVariantArray& keyValues,
                                         const std::string& resultFields);
  // Runs a write of records together with the read that shows its result;
  // a subclass may wrap the two (the TalcDB datasets hold the file lock
  // across them).
  virtual void RunRecordWrite(const std::function<void()>& write) { write(); }
  // The framework's post: stores a record in the edit or insert state
  // (BeforePost, StoreRecord, browse state, the stored record shown,
  // AfterPost); nothing in another state.
  virtual void PostChanges();

 private:
  void OpenDataSet();
  void CloseDataSet_();
  void FreeBuffers();
  void SyncCursor();
  void FetchActive(TGetMode mode);
  void BeginInsert(bool append);
  void AddRecordWith(const TVariantArray& values, bool append);
  // After a write: the record at the cursor, else the nearest one.
  void ShowCursorRecord();
  static RecordBuffer* Held(RecordBuffer& buffer) { return buffer.Allocated() ? &buffer : nullptr; }

  TDataSetState state_ = dsInactive;
  bool streamedActive_ = false;
  TFieldDefs fieldDefs_;
  std::vector<std::unique_ptr<TField>> fields_;
  bool defaultFields_ = false;
  int calcFieldsSize_ = 0;
  RecordBuffer activeBuffer_;
  RecordBuffer tempBuffer_;
  RecordBuffer ownCalcBuffer_;
  RecordBuffer* calcBuffer_ = nullptr;
  bool hasRecord_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool cursorPosChanged_ = false;
  bool autoCalcFields_ = true;
  std::string filterText_;
  bool filtered_ = false;
  FilterOptionSet filterOptions_;
  std::vector<TDataSource*> dataSources_;
};

}  // namespace talcdb
