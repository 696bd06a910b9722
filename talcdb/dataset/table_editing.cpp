// The table's writes: records appended, changed and deleted through the
// shared table storage, and the cursor list kept in step with what the
// storage reports while it writes.
//
// The storage notifies an insert once for slot order (index -1) and once
// per index, and a move per index in which a changed record moves; the
// table acts only on the notices of its current index. Unfiltered and
// without a range the cursor list is that index's order list, so the
// storage's positions apply as they are; filtered or in a range the list is
// a part of it, and the record goes where its key belongs in the list. A new
// record therefore shows in a filtered table even when the filter would
// refuse it. Nothing here flushes the file; the database's AutoFlush does.
#include <algorithm>

#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb {

bool TTalcTable::IsModifiable() {
  if (!RecordBufferDataSet::IsModifiable() || readOnly_) return false;
  TTalcDatabase* database = Database();
  if (database == nullptr || database->ReadOnly()) return false;
  return database->FileIO() == nullptr || !database->FileIO()->FileReadOnly();
}

void TTalcTable::RaiseNotModifiable() {
  // A read-only database says so itself; otherwise the table is read-only.
  if (!readOnly_ && Database() != nullptr) Database()->CheckWritable();
  RecordBufferDataSet::RaiseNotModifiable();
}

void TTalcTable::CheckWritable() {
  if (tableStorage_ == nullptr) DatabaseError(kMsgDataSetClosed, this);
  if (Database() != nullptr) Database()->CheckWritable();
}

void TTalcTable::StoreRecord() {
  RecordBuffer* buffer = ActiveRecordBuffer();
  if (buffer == nullptr) return;
  if (State() == dsEdit)
    ModifyRecord(CurrentRecord(), *buffer);
  else
    // A record begun with Append goes after the last one, where the cursor
    // then shows it also in slot order.
    AppendRecordData(*buffer, ReadBookmarkFlag(*buffer) == bfEOF);
}

void TTalcTable::AppendRecordData(RecordBuffer& buffer, bool append) {
  if (append) CursorToEnd();
  AddRecord(buffer);
}

void TTalcTable::AddRecord(RecordBuffer& buffer) {
  CheckWritable();
  TFieldBuffers buffers;
  BindFieldBuffers(buffers, buffer);
  std::int32_t slot = -1;
  tableStorage_->AppendRecord(buffers, false,
                              [this, &slot](int index, int position, const TListEntry& entry) {
                                if (index == -1) slot = entry.slot;
                                RecordInserted(index, position, entry);
                              });
  ResyncAfterReload(listReloads_, slot);
}

void TTalcTable::ModifyRecord(int position, RecordBuffer& buffer) {
  if (position < 0 || position >= CountRecords()) return;
  CheckWritable();
  const int slotPosition = tableStorage_->CursorToSlotOrder(RecordList(), position);
  const std::int32_t slot = RecordList()[static_cast<std::size_t>(position)].slot;
  TFieldBuffers buffers;
  BindFieldBuffers(buffers, buffer);
  tableStorage_->UpdateRecord(buffers, slotPosition, false,
                              [this](int index, int oldPosition, int newPosition) {
                                RecordMoved(index, oldPosition, newPosition);
                              });
  ResyncAfterReload(listReloads_, slot);
}

void TTalcTable::DeleteCurrentRecord() {
  const int position = CurrentRecord();
  if (position < 0 || position >= CountRecords()) return;
  CheckWritable();
  tableStorage_->DeleteRecord(tableStorage_->CursorToSlotOrder(RecordList(), position), false);
  RecordList().erase(RecordList().begin() + position);
  if (CurrentRecord() >= CountRecords()) SetCurrentRecord(CurrentRecord() - 1);
  ResyncAfterReload(listReloads_, -1);
}

void TTalcTable::ResyncAfterReload(std::uint64_t reloadsBefore, std::int32_t slot) {
  if (tableStorage_->Reloads() == reloadsBefore) return;
  listReloads_ = tableStorage_->Reloads();
  // Filtered or in a range, the notices placed the record by its key, which
  // holds whatever the list's age; the rest of the list follows at the next
  // Refresh, as it would for another table on this storage.
  if (Filtered() || rangeActive_) return;
  const int current = CurrentRecord();
  recordList_ = tableStorage_->SharedOrderList(currentIndex_ + 1);
  const TEntryList& list = *recordList_;
  for (std::size_t i = 0; slot >= 0 && i < list.size(); ++i)
    if (list[i].slot == slot) {
      SetCurrentRecord(static_cast<int>(i));
      return;
    }
  SetCurrentRecord(std::min(current, CountRecords() - 1));
}

void TTalcTable::PostChanges() {
  RecordBufferDataSet::PostChanges();
  if (State() == dsSetKey) {
    DataEvent(deCheckBrowseMode, 0);
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
  }
}

// ---- Keeping the cursor list in step ------------------------------------------------

void TTalcTable::RecordInserted(int index, int position, const TListEntry& entry) {
  if (index != currentIndex_) return;
  TEntryList& list = RecordList();
  if (currentIndex_ == -1) {
    list.push_back(entry);
    return;
  }
  int at = position;
  if (Filtered() || rangeActive_) at = KeyPosition();
  at = std::clamp(at, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + at, entry);
  SetCurrentRecord(at);
}

void TTalcTable::RecordMoved(int index, int oldPosition, int newPosition) {
  if (index != currentIndex_) return;
  TEntryList& list = RecordList();
  const int count = static_cast<int>(list.size());
  int from = oldPosition;
  int to = newPosition;
  if (Filtered() || rangeActive_) {
    from = CurrentRecord();
  } else if (oldPosition < newPosition) {
    --to;
  }
  if (from < 0 || from >= count) return;
  const TListEntry entry = list[static_cast<std::size_t>(from)];
  list.erase(list.begin() + from);
  if (Filtered() || rangeActive_) to = KeyPosition();
  to = std::clamp(to, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + to, entry);
  SetCurrentRecord(to);
}

int TTalcTable::KeyPosition() {
  TFieldBuffers buffers;
  BindFieldBuffers(buffers, *ActiveRecordBuffer());  // the record being written
  const TSearchResult r =
      tableStorage_->SearchIndex(buffers, RecordList(), false, 0, currentIndex_);
  if (r.code == -2) return 0;
  return r.code == -1 ? r.position : r.position + 1;
}

}  // namespace talcdb
