// The table's master/detail range: the cursor list cut down to the records
// whose leading fields of the current index equal the master record's
// fields, kept up to date as the master moves, and dropped when the master
// closes or the link goes.
//
// The range's start and end keys live in the two key buffers RangeStartKey
// and RangeEndKey, filled in the set-key state, so that RefreshCursor can
// cut the reloaded list again without asking the master.
#include "dataproc/scope_guard.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb {

void TTalcTable::SetMasterSource(TDataSource* source) {
  if (source != nullptr && source->IsLinkedTo(this)) DatabaseError(kMsgCircularDataLink, this);
  masterLink_.SetDataSource(source);
}

void TTalcTable::SetMasterFields(const std::string& names) {
  const std::string old = masterLink_.FieldNames();
  dataproc::ScopeGuard restoreOnFailure([&] { masterLink_.SetFieldNames(old); });
  masterLink_.SetFieldNames(names);
  restoreOnFailure.Dismiss();
}

bool TTalcTable::MasterRangeWanted() const {
  return masterLink_.Active() && !masterLink_.Fields().empty();
}

void TTalcTable::RunAfterOpen() {
  if (MasterRangeWanted()) ApplyMasterRange();
  RecordBufferDataSet::RunAfterOpen();
}

void TTalcTable::ApplyMasterRange() {
  if (!Active() || currentIndex_ == -1) return;
  const std::vector<TField*>& master = masterLink_.Fields();
  const int n = static_cast<int>(master.size());
  if (n > static_cast<int>(tableStorage_->IndexDefs().Items(currentIndex_).FieldIndexes.size()))
    DatabaseError(kMsgTooManyMasterFields, this);
  if (Filtered()) ApplyFiltered(false);
  CheckBrowseMode();
  {
    const TDataSetState old = SetTempState(dsSetKey);
    dataproc::ScopeGuard restore([&] { RestoreState(old); });
    FillRangeKey(RangeStartKey(), master);
    FillRangeKey(RangeEndKey(), master);
  }
  CheckBrowseMode();
  rangeFieldCount_ = n;
  const TEntryList& order = tableStorage_->OrderList(currentIndex_ + 1);
  int start = 0, end = -1;
  if (!RangeBounds(order, start, end)) return;
  KeepRange(order, start, end);
  rangeActive_ = true;
  First();
}

void TTalcTable::FillRangeKey(RecordBuffer& key, const std::vector<TField*>& masterFields) {
  SetKeyBuffer(&key);
  ClearRecordBuffer(key);
  const std::vector<std::int32_t>& fields =
      tableStorage_->IndexDefs().Items(currentIndex_).FieldIndexes;
  for (std::size_t i = 0; i < masterFields.size(); ++i) {
    TField* field = FieldByNumber(fields[i] + 1);
    if (field == nullptr) continue;
    field->SetValue(masterFields[i]->Value());
  }
}

void TTalcTable::CancelMasterRange() {
  if (!Active()) return;
  CheckBrowseMode();
  if (const RecordBuffer* active = ActiveBuffer()) CursorToBuffer(*active);
  SelectIndex();
  Resync();
  First();
  SetModifiable(true);
  if (Filtered()) ActivateFilter();
  rangeActive_ = false;
  rangeFieldCount_ = 0;
}

void TTalcTable::RefreshCursor() {
  SelectIndex();
  if (rangeActive_) {
    CheckBrowseMode();
    if (currentIndex_ == -1) DatabaseError(kMsgNoIndexActive, this);
    int start = 0, end = -1;
    if (!RecordList().empty() && RangeBounds(RecordList(), start, end)) {
      KeepRange(RecordList(), start, end);
      First();
      rangeActive_ = true;
    }
  }
  if (Filtered()) ActivateFilter();
}

bool TTalcTable::RangeBounds(const TEntryList& list, int& start, int& end) {
  TFieldBuffers buffers;
  BindFieldBuffers(buffers, RangeStartKey());
  TSearchResult r =
      tableStorage_->SearchIndexBound(buffers, list, false, rangeFieldCount_, true, currentIndex_);
  if (r.code == -2) return false;
  start = r.code == 1 ? r.position + 1 : r.position;
  BindFieldBuffers(buffers, RangeEndKey());
  r = tableStorage_->SearchIndexBound(buffers, list, false, rangeFieldCount_, false, currentIndex_);
  if (r.code == -2) return false;
  end = r.code == -1 ? r.position - 1 : r.position;
  return true;
}

void TTalcTable::KeepRange(const TEntryList& list, int start, int end) {
  TEntryList range;
  if (end >= start) range.assign(list.begin() + start, list.begin() + end + 1);
  RecordList() = std::move(range);
}

}  // namespace talcdb
