// The table's filter hooks: the cursor list cut down to the accepted
// records, and back to the whole index order.
//
// When the filter demands something of the leading field of an index, only
// the records of that index's range are read and evaluated
// (filter_index_range.h); the rest cannot be accepted. The result, and its
// order (the cursor list's), are those of evaluating every record.
#include <algorithm>
#include <optional>

#include "dataproc/scope_guard.h"
#include "talcdb/dataset/filter_index_range.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb {

bool TTalcTable::FilterCandidates(TFilterCandidates& candidates) {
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
  const std::optional<TFilterIndexRange> range =
      FilterIndexRange(*tableStorage_, stored, FilterOptions().Has(FilterOption::CaseInsensitive));
  if (!range) return false;
  const TIndexOrder order = tableStorage_->IndexOrder(range->index);
  // Read without RecordList(), which would copy a list shared with the storage.
  const TEntryList& list = *recordList_;
  const bool listCurrent = !rangeActive_ && listReloads_ == tableStorage_->Reloads();
  // The cursor list is that very order, as copied and kept since: the
  // range's positions are its own.
  const auto start = static_cast<std::size_t>(range->start);
  const auto end = static_cast<std::size_t>(range->end);
  if (range->index == currentIndex_ && listCurrent && list.size() == order.size() &&
      (start == end ||
       (list[start].slot == order.Slot(start) && list[end - 1].slot == order.Slot(end - 1)))) {
    candidates.from = range->start;
    candidates.to = range->end;
    return true;
  }
  // A cursor in slot order lists every record by rising slot: each record of
  // the range is found by a halving search.
  if (currentIndex_ == -1 && listCurrent) {
    candidates.positions.clear();
    for (std::size_t i = start; i < end; ++i) {
      const std::int32_t slot = order.Slot(i);
      const auto at =
          std::lower_bound(list.begin(), list.end(), slot,
                           [](const TListEntry& e, std::int32_t s) { return e.slot < s; });
      if (at != list.end() && at->slot == slot)
        candidates.positions.push_back(static_cast<int>(at - list.begin()));
    }
    std::sort(candidates.positions.begin(), candidates.positions.end());
    candidates.byPosition = true;
    return true;
  }
  candidates.wanted.clear();
  for (std::size_t i = start; i < end; ++i) {
    const auto slot = static_cast<std::size_t>(order.Slot(i));
    if (slot >= candidates.wanted.size()) candidates.wanted.resize(slot + 1, false);
    candidates.wanted[slot] = true;
  }
  candidates.bySlot = true;
  return true;
}

void TTalcTable::ActivateFilter() {
  TEntryList accepted;
  std::optional<TReadPass> pass;
  const TDataSetState saved = SetTempState(dsFilter);
  // On every way out: the lock let go, the state back, the first record shown.
  dataproc::ScopeGuard restore([&] {
    pass.reset();
    RestoreState(saved);
    SetCurrentRecord(-1);
    First();
  });
  ParseFilter();
  pass.emplace(*this);
  SetFilterBuffer(RawActiveBuffer());
  const int count = CountRecords();
  TFilterCandidates candidates;
  candidates.to = count;
  FilterCandidates(candidates);
  filterRecordsRead_ = 0;
  // Read only: the list may be shared with the storage, and is copied only
  // if the filter leaves out a record.
  const TEntryList& list = *recordList_;
  const auto evaluate = [&](int i) {
    const TListEntry entry = list[static_cast<std::size_t>(i)];
    SetCurrentRecord(i);
    LoadRecordData(*FilterBuffer(), i);
    ++filterRecordsRead_;
    if (RecordAccepted()) accepted.push_back(entry);
    // Reports trunc(i / count * 100): the last call is below 100.
    if (OnFilterProgress)
      OnFilterProgress(*this,
                       static_cast<std::int32_t>(static_cast<std::int64_t>(i) * 100 / count));
  };
  if (candidates.byPosition) {
    for (const int i : candidates.positions) evaluate(i);
  } else {
    for (int i = candidates.from; i < candidates.to; ++i) {
      const auto slot = static_cast<std::size_t>(list[static_cast<std::size_t>(i)].slot);
      if (!candidates.bySlot || (slot < candidates.wanted.size() && candidates.wanted[slot]))
        evaluate(i);
    }
  }
  if (accepted.size() != list.size())
    recordList_ = std::make_shared<TEntryList>(std::move(accepted));
}

void TTalcTable::DeactivateFilter() {
  SelectIndex();
  SetCurrentRecord(-1);
  First();
  SetModifiable(true);
}

}  // namespace talcdb
