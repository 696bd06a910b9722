/*
 * Drives a cursor that subclass hooks supply and mirrors the record it stands on in one active
 * buffer. A move settles any pending edit, raises the scroll event, positions the cursor, fetches
 * through FetchActive, then tells the data sources. The BOF and EOF flags and hasRecord_ are kept
 * together, since a failed step leaves the old record on show. Field reads and writes pass through
 * here to the buffer hooks, while calculated fields are laid out by CreateFields and filled by
 * CalculateFields.
 */
#include "talcdb/dataset/data_set.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dataproc/scope_guard.h"
#include "dataproc/stream.h"
#include "talcdb/dataset/data_source.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/platform.h"
#include "talcdb/format/value_codec.h"
#include "talcdb/storage/definitions.h"

namespace talcdb {

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // Subclasses close in their own destructors, while their hooks exist.
  for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->SetDataSet(nullptr);
}

// ---- State ---------------------------------------------------------------

void TDataSet::SetActive(bool value) {
  if (Loading()) {
    streamedActive_ = value;
    return;
  }
  if (value == Active()) return;
  if (value) {
    if (BeforeOpen) BeforeOpen(*this);
    // AfterOpen is not raised here, unlike AfterClose below: OpenDataSet ends with RunAfterOpen,
    // which a subclass can override to do more work before or after the event.
    OpenDataSet();
  } else {
    if (BeforeClose) BeforeClose(*this);
    CloseDataSet_();
    if (AfterClose) AfterClose(*this);
  }
}

void TDataSet::OpenDataSet() {
  {
    // A failure on the way keeps nothing acquired.
    dataproc::ScopeGuard releaseOnFailure([&] {
      state_ = dsInactive;
      FreeBuffers();
      ReleaseCursor();
    });
    AcquireCursor(false);
    activeBuffer_ = NewRecordBuffer();
    tempBuffer_ = NewRecordBuffer();
    ownCalcBuffer_ = NewRecordBuffer();
    // Set directly and not through SetState, so the data sources hear of the new state only once
    // the first record has been fetched.
    state_ = dsBrowse;
    hasRecord_ = false;
    CursorToStart();
    FetchActive(gmNext);
    // The fetch has set only eof_. With no records both flags end up true; with at least one, only
    // bof_ is.
    bof_ = true;
    eof_ = !hasRecord_;
    // From here on the dataset counts as open: an exception from a data source or from AfterOpen
    // no longer closes it.
    releaseOnFailure.Dismiss();
  }
  DataEvent(deUpdateState, 0);
  RunAfterOpen();
}

void TDataSet::CloseDataSet_() {
  // The state changes first, so Active() is already false while the storage hooks run and when the
  // data sources are told.
  state_ = dsInactive;
  hasRecord_ = false;
  bof_ = eof_ = true;
  FreeBuffers();
  ReleaseCursor();
  DataEvent(deUpdateState, 0);
}

// Assigning empty buffers makes Held return null, so RawActiveBuffer and TempBuffer give null
// until the next open.
void TDataSet::FreeBuffers() {
  activeBuffer_ = RecordBuffer();
  tempBuffer_ = RecordBuffer();
  ownCalcBuffer_ = RecordBuffer();
  calcBuffer_ = nullptr;
}

void TDataSet::AcquireCursor(bool) { OpenStorage(); }

void TDataSet::ReleaseCursor() {
  // The test matters on the failure path of OpenDataSet, which also comes here when OpenStorage
  // itself threw and there may be nothing to close.
  if (IsStorageOpen()) CloseStorage();
}

// Changes the state without telling the data sources, unlike SetState. The caller keeps the
// returned state and hands it to RestoreState, so nested uses unwind in order.
TDataSetState TDataSet::SetTempState(TDataSetState state) {
  const TDataSetState old = state_;
  state_ = state;
  return old;
}

void TDataSet::RestoreState(TDataSetState state) { state_ = state; }

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  DataEvent(deUpdateState, 0);
}

void TDataSet::CheckInactive() {
  if (Active()) DatabaseError(kMsgDataSetOpen, this);
}

void TDataSet::CheckActive() {
  if (!Active()) DatabaseError(kMsgDataSetClosed, this);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Sent before the state is tested, so whatever the listeners change in response is taken into
  // account. An exception from here or from PostChanges stops the caller before it moves.
  DataEvent(deCheckBrowseMode, 0);
  if (state_ == dsEdit || state_ == dsInsert)
    PostChanges();
  else if (state_ == dsSetKey)
    SetState(dsBrowse);
}

// ---- Navigation ------------------------------------------------------------

void TDataSet::FetchActive(TGetMode mode) {
  // Loads the active buffer and updates the flag for the direction moved. A failed gmNext or
  // gmPrior leaves hasRecord_ as it was, so stepping past the last record still shows that record.
  // Callers that jump to an end clear hasRecord_ first, so that a failed fetch means the dataset
  // is empty.
  const TGetResult result = FetchRecord(activeBuffer_, mode, false);
  if (result == grOK) {
    hasRecord_ = true;
  } else if (mode == gmCurrent) {
    hasRecord_ = false;
  }
  if (mode == gmNext) eof_ = result != grOK;
  if (mode == gmPrior) bof_ = result != grOK;
}

void TDataSet::SyncCursor() {
  // When the cursor was moved without the active buffer following, it is put back on the displayed
  // record, so that Next and Prior step from what the user sees.
  if (cursorPosChanged_ && hasRecord_) CursorToBuffer(activeBuffer_);
  cursorPosChanged_ = false;
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  CursorToStart();
  // The cursor has just been placed on purpose; a pending sync would pull it back to the old
  // record.
  cursorPosChanged_ = false;
  hasRecord_ = false;
  FetchActive(gmNext);
  bof_ = true;
  eof_ = !hasRecord_;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  CursorToEnd();
  cursorPosChanged_ = false;
  hasRecord_ = false;
  FetchActive(gmPrior);
  eof_ = true;
  bof_ = !hasRecord_;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Next() {
  CheckBrowseMode();
  // Tested after CheckBrowseMode, so a pending edit is posted even when there is nowhere to go.
  if (eof_) return;
  DoBeforeScroll();
  SyncCursor();
  // The old record is no longer taken as the first, even if the fetch finds nothing. With a single
  // record, Next after opening turns bof_ true, eof_ false into bof_ false, eof_ true, with the
  // record still shown.
  bof_ = false;
  FetchActive(gmNext);
  DataEvent(deDataSetScroll, 0);
  DoAfterScroll();
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (bof_) return;
  DoBeforeScroll();
  SyncCursor();
  eof_ = false;
  FetchActive(gmPrior);
  DataEvent(deDataSetScroll, 0);
  DoAfterScroll();
}

void TDataSet::Resync() {
  // The buffer is about to be loaded from the cursor, so the cursor must not be moved back to the
  // buffer later.
  cursorPosChanged_ = false;
  FetchActive(gmCurrent);
  // On a record the flags are cleared even if it is the first or last; the next failed step sets
  // them again. Without a record they keep their values.
  if (hasRecord_) bof_ = eof_ = false;
  DataEvent(deDataSetChange, 0);
}

int TDataSet::RecordCount() {
  CheckActive();
  return CountRecords();
}

int TDataSet::RecNo() {
  CheckActive();
  return CurrentRecNo();
}

void TDataSet::SetRecNo(int value) {
  CheckActive();
  MoveToRecNo(value);
}

void TDataSet::MoveToRecNo(int) {}

std::optional<std::int32_t> TDataSet::GetBookmark() {
  // Gives no value instead of raising when closed, unlike RecordCount and RecNo.
  if (!Active() || !hasRecord_ || !IsBookmarkUsable()) return std::nullopt;
  return ReadBookmark(activeBuffer_);
}

void TDataSet::GotoBookmark(std::int32_t bookmark) {
  CheckBrowseMode();
  DoBeforeScroll();
  CursorToBookmark(bookmark);
  // Fetches with gmCurrent, so if the record at the bookmark cannot be read the dataset shows no
  // record instead of keeping the old one.
  Resync();
  DoAfterScroll();
}

void TDataSet::DoBeforeScroll() {
  if (BeforeScroll) BeforeScroll(*this);
}

void TDataSet::DoAfterScroll() {
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::DoAfterOpen() {
  if (AfterOpen) AfterOpen(*this);
}

// ---- Searching -----------------------------------------------------------

bool TDataSet::FindByValues(const std::string& keyFields, const TVariant& keyValue,
                            FindOptions options) {
  return FindByValues(keyFields, TVariantArray{keyValue}, options);
}

bool TDataSet::FindByValues(const std::string& keyFields, const TVariantArray& keyValues,
                            FindOptions options) {
  CheckActive();
  return FindByValuesHook(keyFields, keyValues, options);
}

bool TDataSet::Locate(const std::string& keyFields, const TVariantArray& keyValues,
                      FindOptions options) {
  return FindByValues(keyFields, keyValues, options);
}

TVariantArray TDataSet::ReadByValues(const std::string& keyFields, const TVariantArray& keyValues,
                                     const std::string& resultFields) {
  CheckActive();
  return ReadByValuesHook(keyFields, keyValues, resultFields);
}

// The defaults of the search hooks find nothing; a subclass that can search overrides them.
bool TDataSet::FindByValuesHook(const std::string&, const TVariantArray&, FindOptions) {
  return false;
}

TVariantArray TDataSet::ReadByValuesHook(const std::string&, const TVariantArray&,
                                         const std::string&) {
  return {};
}

bool TDataSet::FindFilteredRecord(bool, bool) { return false; }

// ---- Filter properties -------------------------------------------------------

void TDataSet::ApplyFiltered(bool on) { filtered_ = on; }
void TDataSet::ApplyFilterOptions(FilterOptionSet options) { filterOptions_ = options; }
void TDataSet::ApplyFilterText(const std::string& text) { filterText_ = text; }

// ---- Fields --------------------------------------------------------------------

TField* TDataSet::FindField(const std::string& name) {
  // The first match wins. CreateFields puts stored fields ahead of calculated ones, so a stored
  // field hides a calculated one of the same name.
  for (auto& f : fields_)
    if (SameName(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) {
  TField* field = FindField(name);
  if (field == nullptr) DatabaseErrorFmt(kMsgFieldNotFound, name, this);
  return *field;
}

TField* TDataSet::FieldByNumber(int fieldNo) {
  for (auto& f : fields_)
    if (f->FieldNo() == fieldNo) return f.get();
  return nullptr;
}

std::vector<TField*> TDataSet::GetFieldList(const std::string& names) {
  std::vector<TField*> list;
  for (const std::string& name : SplitNames(names, ';')) list.push_back(&FieldByName(name));
  return list;
}

TField& TDataSet::AddCalculatedField(const std::string& name, TFieldType type, std::int32_t size) {
  CheckInactive();
  // Number 0 stands in for a table field number. The field gets its offset in the calculated area
  // only when CreateFields next runs.
  fields_.push_back(std::make_unique<TField>(*this, name, type, size, fkCalculated, 0));
  return *fields_.back();
}

void TDataSet::CreateFields() {
  // Leaves only the calculated fields in fields_, which are then moved behind the new stored ones.
  // Moving the pointers keeps each TField at its address, so references from AddCalculatedField
  // stay valid across reopening.
  DestroyDefaultFields();
  std::vector<std::unique_ptr<TField>> created;
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDef& def = fieldDefs_.Items(i);
    // Tested before the blob case, so a type that both tests accept becomes a TMemoField.
    if (IsMemoType(def.DataType))
      created.push_back(std::make_unique<TMemoField>(*this, def.Name, def.DataType, def.Size,
                                                     fkData, def.FieldNo));
    else if (IsBlobType(def.DataType))
      created.push_back(std::make_unique<TBlobField>(*this, def.Name, def.DataType, def.Size,
                                                     fkData, def.FieldNo));
    else
      created.push_back(
          std::make_unique<TField>(*this, def.Name, def.DataType, def.Size, fkData, def.FieldNo));
  }
  // Stored fields first, in table order; calculated fields after them.
  for (auto& f : fields_) created.push_back(std::move(f));
  fields_ = std::move(created);
  defaultFields_ = true;
  calcFieldsSize_ = 0;
  for (auto& f : fields_) {
    if (!f->Calculated()) continue;
    f->SetOffset(calcFieldsSize_);
    // Each slot takes one byte more than its data, and at least 9 bytes. Data sizes of 4 and 20
    // give offsets 0 and 9 and a total of 30.
    calcFieldsSize_ += 1 + std::max(f->DataSize(), 8);
  }
}

void TDataSet::DestroyDefaultFields() {
  if (!defaultFields_) return;
  std::erase_if(fields_, [](const std::unique_ptr<TField>& f) { return !f->Calculated(); });
  defaultFields_ = false;
}

void TDataSet::CalculateFields(RecordBuffer& buffer) {
  if (calcFieldsSize_ == 0) return;
  const TDataSetState old = SetTempState(dsCalcFields);
  RecordBuffer* saved = calcBuffer_;
  // Redirects calculated values to the buffer being filled, which need not be the active one. The
  // guard puts back the previous target and state even if OnCalcFields throws.
  calcBuffer_ = &buffer;
  dataproc::ScopeGuard restore([&] {
    calcBuffer_ = saved;
    RestoreState(old);
  });
  for (auto& f : fields_)
    if (f->Calculated()) f->SetValue(TVariant{});
  // The fields were cleared above, so one that the handler leaves alone is null and does not keep
  // the value of the record the buffer held before.
  if (autoCalcFields_ && OnCalcFields) OnCalcFields(*this);
}

// Date types pass ConvertFieldData; everything else is the buffer's bytes.
bool TDataSet::GetFieldData(const TField& field, void* destination, bool nativeFormat) {
  const TFieldType t = field.DataType();
  // A null destination has nowhere to put a converted value, so the call goes straight to the
  // hook, whose result is returned.
  if (!nativeFormat || destination == nullptr || (t != ftDate && t != ftTime && t != ftDateTime))
    return ReadFieldData(field, destination);
  std::uint8_t raw[16] = {};
  if (!ReadFieldData(field, raw)) return false;
  ConvertFieldData(field, raw, destination, false);
  return true;
}

void TDataSet::SetFieldData(TField& field, const void* source, bool nativeFormat) {
  const TFieldType t = field.DataType();
  // A null source skips the conversion, which would read from it, and reaches the hook as null.
  if (!nativeFormat || source == nullptr || (t != ftDate && t != ftTime && t != ftDateTime)) {
    WriteFieldData(field, source);
    return;
  }
  std::uint8_t raw[16] = {};
  ConvertFieldData(field, source, raw, true);
  WriteFieldData(field, raw);
}

// The default copies the bytes unchanged in both directions; a subclass that stores dates in
// another form overrides it and uses the last argument to tell writing from reading.
void TDataSet::ConvertFieldData(const TField& field, const void* source, void* destination, bool) {
  std::memcpy(destination, source, static_cast<std::size_t>(field.DataSize()));
}

std::unique_ptr<dataproc::TStream> TDataSet::CreateBlobStream(TField& field,
                                                              TBlobStreamOpenMode mode) {
  CheckActive();
  return OpenBlobStream(field, mode);
}

std::string TDataSet::BlobText(TField& field) {
  CheckActive();
  return ReadBlobText(field);
}

// ---- Events and data sources ---------------------------------------------------

void TDataSet::ReportError(const std::exception& error) { HandleApplicationError(error); }

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
  // Walks a copy, because a listener may attach or detach sources while handling the event. A
  // source added meanwhile first hears the next event.
  for (TDataSource* source : std::vector<TDataSource*>(dataSources_))
    source->DataEvent(event, info);
}

// Duplicates are not filtered: a source added twice hears each event twice, and one
// RemoveDataSource call drops both entries.
void TDataSet::AddDataSource(TDataSource* source) { dataSources_.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) { std::erase(dataSources_, source); }

}  // namespace talcdb
