// TDataSource, TDataLink and TMasterDataLink: how one dataset listens to
// another.
//
// A data source points at a dataset and forwards its data events to the
// links attached to it. A master data link watches a master dataset through
// a data source and tells its detail when the master's record changes
// (OnMasterChange) or the master closes or the link is disabled
// (OnMasterDisable). Links and sources detach themselves when destroyed;
// the source does not own its links. One thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "talcdb/dataset/component.h"
#include "talcdb/dataset/data_set.h"

namespace talcdb {

class TDataLink;

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  TDataSetState State() const { return dataSet_ != nullptr ? dataSet_->State() : dsInactive; }
  // Whether this source (or the sources of its dataset's masters) feeds dataSet.
  bool IsLinkedTo(const TDataSet* dataSet) const;

  void DataEvent(TDataEvent event, std::intptr_t info);
  void AddLink(TDataLink* link) { links_.push_back(link); }
  void RemoveLink(TDataLink* link);

 private:
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  std::vector<TDataLink*> links_;
};

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const { return source_ != nullptr ? source_->DataSet() : nullptr; }
  // The source is enabled and its dataset open.
  bool Active() const;

  virtual void DataEvent(TDataEvent event, std::intptr_t info);

 protected:
  virtual void ActiveChanged() {}
  virtual void RecordChanged() {}

 private:
  TDataSource* source_ = nullptr;
  bool wasActive_ = false;
};

class TMasterDataLink : public TDataLink {
 public:
  const std::string& FieldNames() const { return fieldNames_; }
  // Raises "Field '{}' not found" when the master is open and lacks a field;
  // on an active link then tells the detail as a master change (or, with no
  // names, as a disable).
  void SetFieldNames(const std::string& names);
  const std::vector<TField*>& Fields() const { return fields_; }

  std::function<void()> OnMasterChange;
  std::function<void()> OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void RecordChanged() override;

 private:
  void UpdateFields();

  std::string fieldNames_;
  std::vector<TField*> fields_;
};

}  // namespace talcdb
