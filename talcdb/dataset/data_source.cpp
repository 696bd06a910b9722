/*
 * Carries a dataset's events through its sources to the links, which turn them into two notices:
 * activity changed and record changed. Sources and links point at each other, so attaching or
 * detaching updates both sides and then sends deUpdateState, on which a link works out its
 * activity again. A master link resolves its field names only while active and passes the notices
 * to its detail's callbacks.
 */
#include "talcdb/dataset/data_source.h"

#include <algorithm>

namespace talcdb {

TDataSource::~TDataSource() {
  // Runs over a copy, because each SetDataSource(nullptr) calls RemoveLink and so erases from
  // links_.
  for (TDataLink* link : std::vector<TDataLink*>(links_)) link->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_ != nullptr) dataSet_->AddDataSource(this);
  DataEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  DataEvent(deUpdateState, 0);
}

bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const {
  const TDataSource* source = this;
  // The depth limit ends the walk when masters form a ring that does not contain dataSet.
  for (int depth = 0; source != nullptr && depth < 64; ++depth) {
    TDataSet* d = source->DataSet();
    if (d == nullptr) return false;
    if (d == dataSet) return true;
    source = d->MasterDataSource();
  }
  return false;
}

void TDataSource::DataEvent(TDataEvent event, std::intptr_t info) {
  for (TDataLink* link : std::vector<TDataLink*>(links_)) link->DataEvent(event, info);
}

void TDataSource::RemoveLink(TDataLink* link) { std::erase(links_, link); }

TDataLink::~TDataLink() {
  if (source_ != nullptr) source_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == source_) return;
  if (source_ != nullptr) source_->RemoveLink(this);
  source_ = source;
  if (source_ != nullptr) source_->AddLink(this);
  DataEvent(deUpdateState, 0);
}

bool TDataLink::Active() const {
  return source_ != nullptr && source_->Enabled() && source_->DataSet() != nullptr &&
         source_->DataSet()->Active();
}

void TDataLink::DataEvent(TDataEvent event, std::intptr_t) {
  if (event == deUpdateState) {
    const bool now = Active();
    if (now != wasActive_) {
      wasActive_ = now;
      ActiveChanged();
    }
    return;
  }
  // Record events count only after a deUpdateState has found the link active.
  if (!wasActive_) return;
  if (event == deDataSetChange || event == deDataSetScroll || event == deRecordChange)
    RecordChanged();
}

void TMasterDataLink::SetFieldNames(const std::string& names) {
  fieldNames_ = names;
  UpdateFields();
  // On an inactive link the names are just kept; ActiveChanged resolves them once the master
  // opens.
  if (!Active()) return;
  if (!fields_.empty()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TMasterDataLink::UpdateFields() {
  fields_.clear();
  if (Active()) fields_ = DataSet()->GetFieldList(fieldNames_);
}

void TMasterDataLink::ActiveChanged() {
  UpdateFields();
  if (Active() && !fields_.empty()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TMasterDataLink::RecordChanged() {
  if (!fields_.empty() && OnMasterChange) OnMasterChange();
}

}  // namespace talcdb
