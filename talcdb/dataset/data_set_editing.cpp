// Editing in the data-set framework: the edit and insert states around the
// one active buffer, posting, cancelling, deleting and refreshing. The
// subclass stores through StoreRecord, AppendRecordData and
// DeleteCurrentRecord and keeps its cursor on the record it wrote; the
// framework then shows that record.
#include "dataproc/scope_guard.h"
#include "talcdb/dataset/data_set.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"

namespace talcdb {

void TDataSet::RaiseNotModifiable() { DatabaseError(kMsgReadOnlyDataSet, this); }

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (!hasRecord_) {
    BeginInsert(false);
    return;
  }
  CheckBrowseMode();
  if (!IsModifiable()) RaiseNotModifiable();
  SyncCursor();
  // Edits start from the record as storage holds it now.
  FetchActive(gmCurrent);
  if (!hasRecord_) DatabaseError(kMsgNoRecords, this);
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
}

void TDataSet::BeginInsert(bool append) {
  CheckBrowseMode();
  if (!IsModifiable()) RaiseNotModifiable();
  SyncCursor();
  ClearRecordBuffer(activeBuffer_);
  WriteBookmarkFlag(activeBuffer_, append ? bfEOF : bfInserted);
  SetState(dsInsert);
  if (OnNewRecord) {
    dataproc::ScopeGuard cancelOnFailure([&] { Cancel(); });
    OnNewRecord(*this);
    cancelOnFailure.Dismiss();
  }
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Post() {
  CheckActive();
  PostChanges();
}

void TDataSet::PostChanges() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deUpdateRecord, 0);
  if (BeforePost) BeforePost(*this);
  RunRecordWrite([&] {
    StoreRecord();
    SetState(dsBrowse);
    ShowCursorRecord();
  });
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  SetState(dsBrowse);
  ShowCursorRecord();
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  // Unposted changes of the record go with it.
  if (state_ == dsEdit) SetState(dsBrowse);
  CheckBrowseMode();
  if (!hasRecord_) DatabaseError(kMsgDataSetEmpty, this);
  if (!IsModifiable()) RaiseNotModifiable();
  if (BeforeDelete) BeforeDelete(*this);
  SyncCursor();
  RunRecordWrite([&] {
    DeleteCurrentRecord();
    ShowCursorRecord();
  });
  if (AfterDelete) AfterDelete(*this);
}

void TDataSet::AddRecordWith(const TVariantArray& values, bool append) {
  BeginInsert(append);
  dataproc::ScopeGuard cancelOnFailure([&] { Cancel(); });
  for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i) {
    TField& field = *fields_[i];
    if (field.Calculated() || VarIsNull(values[i])) continue;
    field.SetValue(values[i]);
  }
  RunRecordWrite([&] {
    AppendRecordData(activeBuffer_, append);
    SetState(dsBrowse);
    ShowCursorRecord();
  });
  cancelOnFailure.Dismiss();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(*this);
  RefreshCursor();
  ShowCursorRecord();
  if (AfterRefresh) AfterRefresh(*this);
}

void TDataSet::ShowCursorRecord() {
  cursorPosChanged_ = false;
  hasRecord_ = false;
  FetchActive(gmCurrent);
  // The cursor stands before the first record or past the last one.
  if (!hasRecord_) FetchActive(gmNext);
  if (!hasRecord_) FetchActive(gmPrior);
  bof_ = eof_ = !hasRecord_;
  DataEvent(deDataSetChange, 0);
}

// ---- Hooks without storage -------------------------------------------------------

void TDataSet::StoreRecord() {}
void TDataSet::AppendRecordData(RecordBuffer&, bool) {}
void TDataSet::DeleteCurrentRecord() {}

}  // namespace talcdb
