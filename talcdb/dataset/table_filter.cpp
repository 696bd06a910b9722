// The table's filter hooks: the cursor list cut down to the accepted
// records, and back to the whole index order.
//
// When the filter demands something of the leading field of an index, only
// the records of that index's range are read and evaluated
// (filter_index_range.h); the rest cannot be accepted. The result, and its
// order (the cursor list's), are those of evaluating every record.
#include <optional>

#include "talcdb/dataset/filter_index_range.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb {

bool TTalcTable::FilterCandidates(std::vector<bool>& wanted) {
  std::vector<TFieldCondition> conditions = RequiredFilterConditions();
  // The dataset's field indexes become the storage's field numbers.
  std::vector<TFieldCondition> stored;
  for (TFieldCondition& c : conditions) {
    if (c.field < 0 || c.field >= FieldCount()) continue;
    const TField& field = Fields(c.field);
    if (field.Calculated() || field.FieldNo() < 1) continue;
    c.field = field.FieldNo() - 1;
    stored.push_back(std::move(c));
  }
  const std::optional<TFilterIndexRange> range = FilterIndexRange(
      *tableStorage_, stored, (FilterOptions() & foCaseInsensitive) != 0);
  if (!range) return false;
  const TEntryList& order = tableStorage_->OrderList(range->index + 1);
  wanted.clear();
  for (int i = range->start; i < range->end; ++i) {
    const auto slot = static_cast<std::size_t>(order[static_cast<std::size_t>(i)].slot);
    if (slot >= wanted.size()) wanted.resize(slot + 1, false);
    wanted[slot] = true;
  }
  return true;
}

void TTalcTable::ActivateFilter() {
  TEntryList accepted;
  std::optional<TReadPass> pass;
  const TDataSetState saved = SetTempState(dsFilter);
  try {
    ParseFilter();
    pass.emplace(*this);
    SetFilterBuffer(RawActiveBuffer());
    std::vector<bool> wanted;
    const bool narrowed = FilterCandidates(wanted);
    filterRecordsRead_ = 0;
    const int count = CountRecords();
    for (int i = 0; i < count; ++i) {
      const TListEntry entry = RecordList()[static_cast<std::size_t>(i)];
      const auto slot = static_cast<std::size_t>(entry.slot);
      if (!narrowed || (slot < wanted.size() && wanted[slot])) {
        SetCurrentRecord(i);
        LoadRecordData(FilterBuffer(), i);
        ++filterRecordsRead_;
        if (RecordAccepted()) accepted.push_back(entry);
      }
      // Reports trunc(i / count * 100): the last call is below 100.
      if (OnFilterProgress)
        OnFilterProgress(*this, static_cast<std::int32_t>(static_cast<std::int64_t>(i) * 100 / count));
    }
    if (accepted.size() != RecordList().size()) RecordList() = std::move(accepted);
    pass.reset();
  } catch (...) {
    pass.reset();
    RestoreState(saved);
    SetCurrentRecord(-1);
    First();
    throw;
  }
  RestoreState(saved);
  SetCurrentRecord(-1);
  First();
}

void TTalcTable::DeactivateFilter() {
  SelectIndex();
  SetCurrentRecord(-1);
  First();
  SetModifiable(true);
}

}  // namespace talcdb
