/*
 * Keeps each record in one flat byte buffer and moves field values in and out of it.
 * PrepareBuffers works out the layout from the field objects and has to run before a buffer is
 * made, because NewRecordBuffer, FieldOffset and the bookmark functions all build on its sizes.
 * Field reads, field writes and blob access take their buffer from ActiveRecordBuffer, which picks
 * it by dataset state. The cursor is a 0-based index, while record numbers handed to callers start
 * at 1.
 */
#include "talcdb/dataset/tde_data_set.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/dataset/talc_session.h"
#include "talcdb/format/date_text.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/messages.h"
#include "talcdb/format/value_codec.h"
#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {

namespace {

constexpr std::int64_t kDayZero = kDayOf18991230;  // date-time zero
constexpr auto kMsPerDay = static_cast<double>(kMillisecondsPerDay);
// A blob's slot holds a pointer, so its width is that of a pointer on the platform and not the
// field's DataSize.
constexpr int kBlobSlot = sizeof(TOptimBlobStream*);

bool HasBlobSlot(const TField& field) { return !field.Calculated() && field.IsBlob(); }

// Both values come from one reading of the clock, so they cannot fall on different sides of
// midnight. Whole seconds only: 01:02:03 gives 3723000 milliseconds.
void LocalNow(std::int32_t& dayNumber, std::int32_t& milliseconds) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  dayNumber = static_cast<std::int32_t>(
      DayNumberFromDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
  milliseconds = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000;
}

}  // namespace

void TTDEDataSet::SetMediumType(TTalcDBMediumType value) {
  // Setting the value it already has is allowed on an open dataset; only a real change needs it
  // closed.
  if (value == mediumType_) return;
  CheckInactive();
  mediumType_ = value;
  if (TTalcDatabase* d = DBSession().FindDatabase(DatabaseName())) d->SetMediumType(value);
}

// Takes the value over without the inactive check and without calling the database back, which
// SetMediumType would do.
void TTDEDataSet::DatabaseMediumChanged(TTalcDBMediumType value) { mediumType_ = value; }

// Without a blob file there is nothing to lock, and the pass does nothing. The file is kept in
// file_ so that the destructor unlocks the same object that was locked here.
TTDEDataSet::TReadPass::TReadPass(TTDEDataSet& dataSet) : file_(dataSet.BlobFile()) {
  if (file_ != nullptr) file_->Lock();
}

TTDEDataSet::TReadPass::~TReadPass() {
  if (file_ == nullptr) return;
  // An exception leaving a destructor would end the program, so a failed unlock stops here.
  try {
    file_->Unlock();
  } catch (...) {
    // Closing the file releases the lock in any case.
  }
}

void TTDEDataSet::RunRecordWrite(const std::function<void()>& write) {
  // The lock lasts until write returns or throws.
  const TReadPass pass(*this);
  write();
}

// ---- Layout ------------------------------------------------------------------

void TTDEDataSet::PrepareBuffers() {
  dataSize_ = 0;
  fieldOffsets_.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields(i);
    // Calculated fields live behind the stored area, and a field without a number has no entry in
    // fieldOffsets_.
    if (field.Calculated() || field.FieldNo() < 1) continue;
    // Field numbers need not follow the order of the field objects; numbers that no field uses
    // keep the offset -1.
    if (static_cast<std::size_t>(field.FieldNo()) > fieldOffsets_.size())
      fieldOffsets_.resize(static_cast<std::size_t>(field.FieldNo()), -1);
    // Example for 64-bit pointers: a 4-byte field 1 followed by blob field 2 gives offsets 0 and 4
    // and a dataSize_ of 12.
    fieldOffsets_[static_cast<std::size_t>(field.FieldNo() - 1)] = dataSize_;
    dataSize_ += field.IsBlob() ? kBlobSlot : field.DataSize();
  }
  // The last 5 bytes are the 4-byte bookmark and its 1-byte flag.
  recordBufferSize_ = dataSize_ + CalcFieldsSize() + 5;
  try {
    rangeStartKey_ = NewRecordBuffer();
    ClearRecordBuffer(rangeStartKey_);
    rangeEndKey_ = NewRecordBuffer();
    ClearRecordBuffer(rangeEndKey_);
  } catch (...) {
    // When the second buffer fails, the first already exists; buffers that are still null are
    // skipped.
    FreeKeyBuffers();
    throw;
  }
}

void TTDEDataSet::FreeKeyBuffers() {
  DisposeRecordBuffer(rangeStartKey_);
  DisposeRecordBuffer(rangeEndKey_);
  // These two are only reset, not freed, as this function owns just the range keys.
  keyBuffer_ = filterBuffer_ = nullptr;
}

std::int32_t TTDEDataSet::FieldOffset(const TField& field) const {
  // A calculated field's own offset counts from the end of the stored area. For stored fields,
  // at() throws when the number is outside the table.
  if (field.Calculated()) return dataSize_ + field.Offset();
  return fieldOffsets_.at(static_cast<std::size_t>(field.FieldNo() - 1));
}

TOptimBlobStream* TTDEDataSet::BlobStreamIn(TRecordBuffer buffer, const TField& field) const {
  if (buffer == nullptr || !HasBlobSlot(field)) return nullptr;
  TOptimBlobStream* stream = nullptr;
  // Copied bytewise because fields are packed without padding, so the pointer may lie at an
  // unaligned address.
  std::memcpy(&stream, buffer + FieldOffset(field), kBlobSlot);
  return stream;
}

// ---- Buffers --------------------------------------------------------------------

TRecordBuffer TTDEDataSet::NewRecordBuffer() {
  auto* buffer = new std::uint8_t[static_cast<std::size_t>(recordBufferSize_)]();
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields(i);
    if (!HasBlobSlot(field)) continue;
    // Each buffer owns its streams. Copying a buffer's raw bytes into another would make two
    // buffers own the same stream and delete it twice.
    auto* stream = new TOptimBlobStream(BlobFile());
    std::memcpy(buffer + FieldOffset(field), &stream, kBlobSlot);
  }
  return buffer;
}

void TTDEDataSet::DisposeRecordBuffer(TRecordBuffer& buffer) {
  if (buffer == nullptr) return;
  // The streams go first, since their pointers lie inside the buffer. The field objects and layout
  // must still be those the buffer was made with.
  for (int i = 0; i < FieldCount(); ++i) delete BlobStreamIn(buffer, Fields(i));
  delete[] buffer;
  buffer = nullptr;
}

std::int32_t TTDEDataSet::ReadBookmark(TRecordBuffer buffer) {
  std::int32_t bookmark = 0;
  std::memcpy(&bookmark, buffer + BookmarkOffset(), 4);
  return bookmark;
}

std::uint8_t TTDEDataSet::ReadBookmarkFlag(TRecordBuffer buffer) {
  return buffer[BookmarkOffset() + 4];
}

void TTDEDataSet::WriteBookmark(TRecordBuffer buffer, std::int32_t bookmark) {
  std::memcpy(buffer + BookmarkOffset(), &bookmark, 4);
}

void TTDEDataSet::WriteBookmarkFlag(TRecordBuffer buffer, std::uint8_t flag) {
  buffer[BookmarkOffset() + 4] = flag;
}

void TTDEDataSet::ClearRecordBuffer(TRecordBuffer buffer) {
  std::int32_t today = 0, now = 0;
  LocalNow(today, now);
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields(i);
    std::uint8_t* place = buffer + FieldOffset(field);
    if (field.Calculated()) {
      // The first byte is the has-value flag; clearing it makes ReadFieldData report the field as
      // null.
      std::memset(place, 0, static_cast<std::size_t>(1 + std::max(field.DataSize(), 8)));
    } else if (field.IsBlob()) {
      // Empties the stream but keeps the pointer; zeroing the slot would lose the stream.
      BlobStreamIn(buffer, field)->Clear();
    } else if (field.DataType() == ftDateTime) {
      // Date-times are kept as milliseconds in a double, so an empty one is 1899-12-30 in that
      // unit and not 0. Date and time fields start with the current day and time instead.
      const double zero = kDayZero * kMsPerDay;
      std::memcpy(place, &zero, sizeof zero);
    } else if (field.DataType() == ftDate) {
      std::memcpy(place, &today, 4);
    } else if (field.DataType() == ftTime) {
      std::memcpy(place, &now, 4);
    } else {
      std::memset(place, 0, static_cast<std::size_t>(field.DataSize()));
    }
  }
}

TRecordBuffer TTDEDataSet::ActiveRecordBuffer() {
  switch (State()) {
    case dsBrowse:
      return ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsNewValue:
      return RawActiveBuffer();
    case dsSetKey:
      return keyBuffer_;
    case dsCalcFields:
      return CalcBuffer();
    case dsFilter:
      return filterBuffer_;
    // In other states no record is at hand: reads then report no value and writes do nothing.
    default:
      return nullptr;
  }
}

// ---- Field values ------------------------------------------------------------------

bool TTDEDataSet::ReadFieldData(const TField& field, void* destination) {
  TRecordBuffer buffer = ActiveRecordBuffer();
  if (buffer == nullptr) return false;
  const std::uint8_t* place = buffer + FieldOffset(field);
  if (field.Calculated()) {
    const bool hasValue = place[0] != 0;
    if (hasValue && destination != nullptr)
      std::memcpy(destination, place + 1, static_cast<std::size_t>(field.DataSize()));
    return hasValue;
  }
  // Stored fields carry no null mark, so with a buffer at hand they always have a value; a null
  // destination only asks whether there is one.
  if (destination == nullptr) return true;
  // The slot holds a stream pointer, which must not be handed out as data; blobs are read through
  // OpenBlobStream.
  if (field.IsBlob()) RaiseDatabaseError(kMsgGeneralError);
  std::memcpy(destination, place, static_cast<std::size_t>(field.DataSize()));
  return true;
}

void TTDEDataSet::WriteFieldData(TField& field, const void* source) {
  TRecordBuffer buffer = ActiveRecordBuffer();
  if (buffer == nullptr) return;
  std::uint8_t* place = buffer + FieldOffset(field);
  if (field.Calculated()) {
    place[0] = source != nullptr ? 1 : 0;
    if (source != nullptr)
      std::memcpy(place + 1, source, static_cast<std::size_t>(field.DataSize()));
  } else if (source != nullptr) {
    if (field.IsBlob()) RaiseDatabaseError(kMsgGeneralError);
    std::memcpy(place, source, static_cast<std::size_t>(field.DataSize()));
  }
  // Values set while calculating or filtering do not count as edits and raise no change event.
  if (State() != dsCalcFields && State() != dsFilter)
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(&field));
}

std::unique_ptr<dataproc::TStream> TTDEDataSet::OpenBlobStream(TField& field,
                                                               TBlobStreamOpenMode mode) {
  // The mode is cast by number, so both enums have to give their modes the same values.
  return std::make_unique<TTalcBlobStream>(*this, field.FieldNo(),
                                           static_cast<TBlobStreamMode>(mode));
}

TOptimBlobStream* TTDEDataSet::ActiveBlobStream(int fieldNo) {
  TField* field = FieldByNumber(fieldNo);
  if (field == nullptr) return nullptr;
  return BlobStreamIn(ActiveRecordBuffer(), *field);
}

void TTDEDataSet::FieldDataChanged(int fieldNo) {
  DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(FieldByNumber(fieldNo)));
}

// Dates travel as days since 1899-12-30 (time as the fraction) outside the
// buffer, and as day numbers and milliseconds inside it.
void TTDEDataSet::ConvertFieldData(const TField& field, const void* source, void* destination,
                                   bool toBuffer) {
  const TFieldType type = field.DataType();
  const TValueKind kind = ValueKindOf(type);
  if (kind != TValueKind::kDate && kind != TValueKind::kTime && kind != TValueKind::kDateTime) {
    TDataSet::ConvertFieldData(field, source, destination, toBuffer);
    return;
  }
  if (toBuffer) {
    // For example, 1.5 stands for noon on 1899-12-31; StoreDays turns it into the form the field
    // type keeps.
    double days = 0;
    std::memcpy(&days, source, sizeof days);
    StoreDays(type, days, destination);
    return;
  }
  const double days = DaysOfStoredDate(type, TValueView{source, 8});
  std::memcpy(destination, &days, sizeof days);
}

// ---- Cursor -----------------------------------------------------------------------

int TTDEDataSet::CurrentRecNo() {
  // Moves the cursor to the record shown in the active buffer first, so a call can change
  // currentRecord_.
  if (TRecordBuffer active = ActiveBuffer()) CursorToBuffer(active);
  // Before the first record of a non-empty list the answer is 1; an empty list gives 0.
  if (currentRecord_ == -1 && CountRecords() > 0) return 1;
  return currentRecord_ + 1;
}

void TTDEDataSet::MoveToRecNo(int recNo) {
  CheckBrowseMode();
  // Numbers outside 0 to the record count, and the current number, return before any scroll event
  // fires.
  if (recNo < 0 || recNo > CountRecords() || recNo == CurrentRecNo()) return;
  DoBeforeScroll();
  // Record number 5 becomes index 4; Resync then works from the new position, so it has to follow.
  currentRecord_ = recNo - 1;
  Resync();
  DoAfterScroll();
}

void TTDEDataSet::RunAfterOpen() {
  // The filter is in place before the open event, so its handlers already see the filtered
  // records.
  if (Filtered()) ActivateFilter();
  DoAfterOpen();
}

}  // namespace talcdb
