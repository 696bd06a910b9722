// The table's filter hooks: the cursor list cut down to the accepted
// records, and back to the whole index order.
#include <optional>

#include "talcdb/dataset/talc_table.h"

namespace talcdb {

void TTalcTable::ActivateFilter() {
  TEntryList accepted;
  std::optional<TReadPass> pass;
  const TDataSetState saved = SetTempState(dsFilter);
  try {
    ParseFilter();
    pass.emplace(*this);
    SetFilterBuffer(RawActiveBuffer());
    const int count = CountRecords();
    for (int i = 0; i < count; ++i) {
      SetCurrentRecord(i);
      LoadRecordData(FilterBuffer(), i);
      if (RecordAccepted()) accepted.push_back(RecordList()[static_cast<std::size_t>(i)]);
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
