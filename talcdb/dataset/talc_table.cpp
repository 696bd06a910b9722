/*
 * Connects a table's storage to the record-buffer dataset by way of a cursor list, whose entries
 * name storage slots. Opening finds the storage through the database, builds the field and index
 * definitions and takes the order list of the selected index; closing lets go of all of it. The
 * current record is a position in that list, while bookmarks hold slots. A search first catches up
 * with the file, writes the key values into a temporary buffer, then seeks a fitting index or
 * scans the list. Work that depends on the file's present state runs under its lock, which may be
 * taken again while held.
 */
#include "talcdb/dataset/talc_table.h"

#include <algorithm>
#include <cstring>

#include "dataproc/scope_guard.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/format/messages.h"
#include "talcdb/format/value_compare.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_messages.h"

namespace talcdb {

namespace {

// The cursor list is a subsequence of the order list of CurrentIndex, so a
// hit in that same index usually sits at the same position, and a cursor in
// slot order is sorted by slot; both are checked before the linear search
// through the cursor list is needed.
int CursorPositionOfHit(TTalcTableIO& storage, int index, int orderPosition, int currentIndex,
                        const TEntryList& cursor) {
  // Order list 0 is slot order, so the list of index n is list n + 1.
  const TEntryList& order = storage.OrderList(index + 1);
  if (orderPosition < 0 || orderPosition >= static_cast<int>(order.size())) return -1;
  const std::int32_t slot = order[static_cast<std::size_t>(orderPosition)].slot;
  // If the cursor shows the whole order list, a hit at 7 is found at cursor position 7. If it
  // shows a range starting at order position 5, cursor entry 7 is order entry 12, the slots differ
  // and the search goes on.
  if (currentIndex == index && orderPosition < static_cast<int>(cursor.size()) &&
      cursor[static_cast<std::size_t>(orderPosition)].slot == slot)
    return orderPosition;
  if (currentIndex == -1) {
    const auto it =
        std::lower_bound(cursor.begin(), cursor.end(), slot,
                         [](const TListEntry& e, std::int32_t s) { return e.slot < s; });
    if (it != cursor.end() && it->slot == slot) return static_cast<int>(it - cursor.begin());
  }
  return storage.IndexToCursor(index, orderPosition, cursor);
}

}  // namespace

// The callbacks capture this, and the link is a member, so they live no longer than the table they
// call.
TTalcTable::TTalcTable(TComponent* owner) : RecordBufferDataSet(owner) {
  masterLink_.OnMasterChange = [this] { ApplyMasterRange(); };
  masterLink_.OnMasterDisable = [this] { CancelMasterRange(); };
}

// Closing happens here because virtual calls made from the base destructor would no longer reach
// this class's CloseStorage. An exception must not leave a destructor, as that would end the
// program.
TTalcTable::~TTalcTable() {
  try {
    Close();
  } catch (const std::exception& e) {
    HandleApplicationError(e);
  }
}

// ---- Properties ----------------------------------------------------------------

void TTalcTable::SetDatabaseName(const std::string& value) {
  // Runs first, so that an exception from it leaves the table and index names as they were.
  // Callers set the database name before the other two, or lose them.
  RecordBufferDataSet::SetDatabaseName(value);
  tableName_.clear();
  indexName_.clear();
}

void TTalcTable::SetTableName(const std::string& value) {
  // Compared before the check, so setting the same name again is accepted on an open table too.
  if (value == tableName_) return;
  CheckInactive();
  tableName_ = value;
}

// On an open table this switches the order at once and goes to the first record. An empty or
// unknown name falls back to the primary index in SelectIndex.
void TTalcTable::SetIndexName(const std::string& value) {
  indexName_ = value;
  if (value.empty()) currentIndex_ = -1;
  if (!Active()) return;
  CheckBrowseMode();
  SelectIndex();
  // SelectIndex has put the whole order list in place, so a master range has to be applied again,
  // and the old position means nothing in the new list.
  if (MasterRangeWanted()) ApplyMasterRange();
  First();
}

// ---- Opening and closing ----------------------------------------------------------

void TTalcTable::OpenStorage() {
  TTalcTableIO* storage = Database()->FindTableIO(tableName_);
  if (storage == nullptr) DatabaseErrorFmt(kMsgTableNotFound, tableName_, this);
  storage->Open();
  // Assigned only after Open has returned, so a missing table or a failed Open leaves the pointer
  // null and CloseStorage has nothing to close.
  tableStorage_ = storage;
  // The empty list already makes IsStorageOpen true and CountRecords 0; SelectIndex below replaces
  // it with the real one.
  recordList_ = std::make_shared<TEntryList>();
  SetCurrentRecord(-1);
  SetModifiable(true);
  LoadFieldDefs();
  CreateFields();
  indexDefs_.Clear();
  const TTalcIndexDefs& indexes = tableStorage_->IndexDefs();
  const TTalcFieldDefs& fields = tableStorage_->FieldDefs();
  for (int i = 0; i < indexes.Count(); ++i) {
    const TTalcIndexDef& def = indexes.Items(i);
    std::string names;
    // Turns field positions into a list of names: positions 0 and 2 of the fields a, b, c give
    // "a,c".
    for (std::int32_t f : def.FieldIndexes) {
      if (!names.empty()) names += ',';
      if (f >= 0 && f < fields.Count()) names += fields.Items(f).Name;
    }
    // The option bits of the file and of the framework coincide.
    indexDefs_.Add(def.Name, names,
                   IndexOptions::FromBits(static_cast<std::uint8_t>(def.Options & 0x0F)));
  }
  SelectIndex();
  PrepareBuffers();
}

void TTalcTable::LoadFieldDefs() {
  FieldDefs().Clear();
  const TTalcFieldDefs& fields = tableStorage_->FieldDefs();
  for (int i = 0; i < fields.Count(); ++i) {
    const TTalcFieldDef& def = fields.Items(i);
    const auto type = static_cast<TFieldType>(def.FieldType);
    // Only these types pass on a size from the file; the others are added with size 0.
    const bool sized =
        type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
    FieldDefs().Add(def.Name, type, sized ? def.FieldSize : 0, false);
  }
}

// Also copes with an opening that failed before the storage was assigned. The storage belongs to
// the database, so it is closed here but not deleted.
void TTalcTable::CloseStorage() {
  if (tableStorage_ != nullptr) tableStorage_->Close();
  tableStorage_ = nullptr;
  recordList_.reset();
  FreeKeyBuffers();
  DestroyDefaultFields();
  SetCurrentRecord(-1);
  SetModifiable(false);
}

void TTalcTable::SelectIndex() {
  const int named = tableStorage_->IndexDefs().IndexOf(indexName_);
  // A name that is not found gives a negative position and selects the primary index; -1 from
  // there means slot order.
  currentIndex_ = named >= 0 ? named : tableStorage_->PrimaryIndex();
  // The list is copied from the file as it is now, other openers' changes
  // included.
  TFileLockGuard lock(tableStorage_->File());
  // Synchronizing, taking the list and noting the reload count happen under one lock, so the count
  // matches the list. CatchUpWithFile later uses the count to tell whether the list is out of
  // date.
  tableStorage_->Synchronize();
  recordList_ = tableStorage_->SharedOrderList(currentIndex_ + 1);
  listReloads_ = tableStorage_->Reloads();
  SetModifiable(true);
}

TTalcDBFileIO* TTalcTable::BlobFile() {
  return Database() != nullptr ? Database()->FileIO() : nullptr;
}

// ---- Records ----------------------------------------------------------------------

int TTalcTable::CountRecords() { return recordList_ ? static_cast<int>(recordList_->size()) : 0; }

// Moves one step from the current position as mode asks and fills buffer from the record reached.
// With 3 records, gmNext goes from -1 to 0, while at 2 it gives grEOF and stays at 2; gmPrior at 0
// gives grBOF and stays at 0. An empty list gives grEOF in every mode.
TGetResult TTalcTable::FetchRecord(RecordBuffer& buffer, TGetMode mode, bool raiseOnError) {
  const int count = CountRecords();
  if (count == 0) return grEOF;
  int current = CurrentRecord();
  TGetResult result = grOK;
  switch (mode) {
    case gmCurrent:
      if (current < 0 || current >= count) result = grError;
      break;
    case gmNext:
      if (current < count - 1)
        ++current;
      else
        result = grEOF;
      break;
    case gmPrior:
      if (current > 0)
        --current;
      else
        result = grBOF;
      break;
  }
  SetCurrentRecord(current);
  if (result == grOK) {
    LoadRecordData(buffer, current);
    WriteBookmarkFlag(buffer, 0);
    // The bookmark is the slot, not the position, so it still finds the record after the list is
    // reordered or narrowed.
    WriteBookmark(buffer, (*recordList_)[static_cast<std::size_t>(current)].slot);
    CalculateFields(buffer);
  } else if (result == grError && raiseOnError) {
    DatabaseError(kMsgNoRecords);
  }
  return result;
}

// Searches the list linearly for the slot. A record that a range or filter has removed from the
// list raises the same error as an unknown slot.
void TTalcTable::CursorToBookmark(std::int32_t bookmark) {
  for (std::size_t i = 0; recordList_ && i < recordList_->size(); ++i)
    if ((*recordList_)[i].slot == bookmark) {
      SetCurrentRecord(static_cast<int>(i));
      return;
    }
  DatabaseError(kMsgBookmarkNotFound);
}

// Adds exactly one item per table field, in the table's order, so that an item's position is the
// storage's field index. The items point into buffer, which must outlive their use.
void TTalcTable::BindFieldBuffers(TFieldBuffers& buffers, RecordBuffer& buffer) {
  buffers.Clear();
  const TTalcFieldDefs& defs = tableStorage_->FieldDefs();
  for (int f = 0; f < defs.Count(); ++f) {
    const std::uint8_t type = defs.Items(f).FieldType;
    TField* field = FieldByNumber(f + 1);
    if (field == nullptr) {
      // A table field without a dataset field still gets an inactive item, or all later items
      // would move down by one.
      buffers.Add(nullptr, type, 0).Active = false;
    } else if (field->IsBlob()) {
      buffers.Add(BlobStreamIn(&buffer, *field), type, 0);
    } else {
      buffers.Add(buffer.At(FieldOffset(*field)), type, field->DataSize());
    }
  }
}

void TTalcTable::LoadRecordData(RecordBuffer& buffer, int position) {
  // A position outside the list leaves the buffer unchanged and raises nothing.
  if (position < 0 || position >= CountRecords()) return;
  // Bound afresh for each record, into items kept from the last one.
  BindFieldBuffers(readBuffers_, buffer);
  tableStorage_->ReadRecord(readBuffers_, *recordList_, position);
}

// ---- Searching ----------------------------------------------------------------------

bool TTalcTable::FindByValuesHook(const std::string& keyFields, const TVariantArray& keyValues,
                                  FindOptions options) {
  // Fires before the outcome is known, so a search that finds nothing has called this but not
  // DoAfterScroll.
  DoBeforeScroll();
  {
    // One lock for the search and the read of the record found.
    TFileLockGuard lock(tableStorage_->File());
    if (Search(keyFields, keyValues, options, true) < 0) return false;
    Resync();
  }
  // The lock is released by now, so a handler called from here does not itself keep other openers
  // waiting.
  DoAfterScroll();
  return true;
}

void TTalcTable::CatchUpWithFile() {
  TFileLockGuard lock(tableStorage_->File());
  tableStorage_->Synchronize();
  // The current record is remembered by its slot, because its position may change when the list is
  // taken again; -1 stands for no current record.
  const int current = CurrentRecord();
  const std::int32_t slot = current >= 0 && current < CountRecords()
                                ? (*recordList_)[static_cast<std::size_t>(current)].slot
                                : -1;
  ResyncAfterReload(listReloads_, slot);
}

// Reads fields of the record found without moving the cursor. Search leaves that record in the
// temporary buffer, which then serves as the calculation buffer, so that each field's Value reads
// from it. No match gives an empty array.
TVariantArray TTalcTable::ReadByValuesHook(const std::string& keyFields,
                                           const TVariantArray& keyValues,
                                           const std::string& resultFields) {
  TFileLockGuard lock(tableStorage_->File());
  if (Search(keyFields, keyValues, {}, false) < 0) return {};
  const std::vector<TField*> results = GetFieldList(resultFields);
  RecordBuffer& buffer = *TempBuffer();
  CalculateFields(buffer);
  const TDataSetState old = SetTempState(dsCalcFields);
  RecordBuffer* savedCalc = CalcBuffer();
  SetCalcBuffer(&buffer);
  // Puts the state and buffer back even when reading a value raises; otherwise later field reads
  // would still use the temporary buffer.
  dataproc::ScopeGuard restore([&] {
    SetCalcBuffer(savedCalc);
    RestoreState(old);
  });
  TVariantArray values;
  for (TField* field : results) values.push_back(field->Value());
  return values;
}

int TTalcTable::Search(const std::string& keyFields, const TVariantArray& keyValues,
                       FindOptions options, bool moveCursor) {
  CheckBrowseMode();
  CursorPosChanged();
  RecordBuffer& buffer = *TempBuffer();
  const std::vector<TField*> keys = GetFieldList(keyFields);
  if (keys.empty()) DatabaseErrorFmt(kMsgFieldNotFound, keyFields, this);
  for (TField* key : keys) {
    const TFieldType t = key->DataType();
    if (key->IsBlob() || key->Calculated() || t == ftWideString || t == ftGuid)
      DatabaseErrorFmt(kMsgKeyTypeRefused, key->FieldName(), this);
  }
  // Too few values raise an error; surplus ones are ignored, so one key field with two values uses
  // only the first.
  if (keyValues.size() < keys.size()) DatabaseError(kMsgKeyValueCount, this);
  const bool caseInsensitive = options.Has(FindOption::CaseInsensitive);
  const bool partial = options.Has(FindOption::PartialKey);

  // The search runs on the file as it is now, other openers' writes
  // included; inside a lock already held (a batch) this costs nothing.
  TFileLockGuard lock(tableStorage_->File());
  // Must come before the search, because the position returned has to be one in the reloaded list.
  CatchUpWithFile();

  int position = -1;
  {
    // In this state, with the temporary buffer as filter buffer, SetValue writes the keys there
    // and not into the active record. The guard undoes both, also when a value cannot be
    // converted.
    const TDataSetState old = SetTempState(dsFilter);
    RecordBuffer* savedFilter = FilterBuffer();
    SetFilterBuffer(&buffer);
    dataproc::ScopeGuard restore([&] {
      SetFilterBuffer(savedFilter);
      RestoreState(old);
    });
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // A null key compares as the field's zero value, not as a leftover.
      buffer.Zero(FieldOffset(*keys[i]), static_cast<std::size_t>(keys[i]->DataSize()));
      keys[i]->SetValue(keyValues[i]);
    }
    const int index = ChooseIndex(keys, caseInsensitive);
    position = index >= 0 ? SeekIndex(index, buffer, static_cast<int>(keys.size()), partial)
                          : Scan(keys, buffer, partial, caseInsensitive);
  }
  if (position >= 0) {
    // A cursor that moves reads the record as it lands on it.
    if (moveCursor)
      SetCurrentRecord(position);
    else
      LoadRecordData(buffer, position);
  }
  return position;
}

// Returns the first index whose fields are exactly the keys in the same order, or -1. Field
// numbers start at 1 and index fields at 0, so keys numbered 2, 1 fit an index on 1, 0 but not one
// on 0, 1.
int TTalcTable::ChooseIndex(const std::vector<TField*>& keys, bool caseInsensitive) const {
  bool hasString = false;
  for (TField* key : keys) {
    const TFieldType t = key->DataType();
    hasString = hasString || t == ftString || t == ftFixedChar || t == ftWideString;
  }
  const TTalcIndexDefs& indexes = tableStorage_->IndexDefs();
  for (int i = 0; i < indexes.Count(); ++i) {
    const TTalcIndexDef& def = indexes.Items(i);
    if (def.FieldIndexes.size() != keys.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < keys.size() && same; ++k)
      same = def.FieldIndexes[k] == keys[k]->FieldNo() - 1;
    if (!same) continue;
    // Case matters only when a key is text; a purely numeric key accepts an index of either kind.
    if (hasString && def.Has(tiCaseInsensitive) != caseInsensitive) continue;
    return i;
  }
  return -1;
}

int TTalcTable::SeekIndex(int index, RecordBuffer& buffer, int keyCount, bool partial) {
  TFieldBuffers buffers;
  BindFieldBuffers(buffers, buffer);
  // The seek covers the index's whole order list, not the cursor list, so the hit still has to be
  // translated and may be a record that the cursor does not show.
  const TSearchResult hit = tableStorage_->SearchIndex(buffers, tableStorage_->OrderList(index + 1),
                                                       partial, keyCount, index);
  if (hit.code != 0) return -1;
  const int position =
      CursorPositionOfHit(*tableStorage_, index, hit.position, currentIndex_, *recordList_);
  return position >= 0 && position < CountRecords() ? position : -1;
}

// Returns the first position in cursor order whose fields all match, or -1. It needs no index, but
// reads stored values for each record it passes.
int TTalcTable::Scan(const std::vector<TField*>& keys, const RecordBuffer& buffer, bool partial,
                     bool caseInsensitive) {
  dataproc::TMemoryStream stored;
  for (std::size_t p = 0; p < recordList_->size(); ++p) {
    const std::int32_t slot = (*recordList_)[p].slot;
    bool equal = true;
    for (std::size_t k = 0; k < keys.size() && equal; ++k) {
      TField& key = *keys[k];
      // Only the key field is read, not the whole record, and the first unequal key ends the work
      // on this slot.
      tableStorage_->ReadFieldValue(stored, slot, key.FieldNo() - 1);
      const TValueView keyView{buffer.At(FieldOffset(key)),
                               static_cast<std::size_t>(key.DataSize())};
      const TValueView storedView{stored.Memory(), static_cast<std::size_t>(stored.Size())};
      equal = CompareValues(keyView, storedView, partial, caseInsensitive, key.DataType(),
                            tableStorage_->TextCollation()) == 0;
    }
    if (equal) return static_cast<int>(p);
  }
  return -1;
}

}  // namespace talcdb
