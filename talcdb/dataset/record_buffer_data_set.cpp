/*
 * Turns the field objects into byte offsets and serves field reads and writes, blobs, bookmarks
 * and record numbers from them. PrepareBuffers must run first, because creating, clearing and
 * addressing a buffer depend on the sizes and offsets it computes. A field access asks
 * ActiveRecordBuffer which buffer the dataset state selects, finds the place with FieldOffset and
 * copies bytes there; blobs go through the stream the buffer owns. Navigation changes
 * currentRecord_ and then resynchronises the buffers with it.
 */
#include "talcdb/dataset/record_buffer_data_set.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "dataproc/scope_guard.h"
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

bool HasBlobSlot(const TField& field) { return !field.Calculated() && field.IsBlob(); }

// Gives the local date as a day number and the time as milliseconds since midnight, in whole
// seconds: 13:05:09 becomes 47109 seconds, so 47109000.
void LocalNow(std::int32_t& dayNumber, std::int32_t& milliseconds) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  dayNumber = static_cast<std::int32_t>(
      DayNumberFromDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
  milliseconds = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000;
}

}  // namespace

void RecordBufferDataSet::SetMediumType(TTalcDBMediumType value) {
  // An unchanged value returns before CheckInactive, so setting it again is accepted in any state.
  if (value == mediumType_) return;
  CheckInactive();
  mediumType_ = value;
  if (TTalcDatabase* d = DBSession().FindDatabase(DatabaseName())) d->SetMediumType(value);
}

void RecordBufferDataSet::DatabaseMediumChanged(TTalcDBMediumType value) { mediumType_ = value; }

void RecordBufferDataSet::RunRecordWrite(const std::function<void()>& write) {
  const TReadPass pass(*this);
  write();
}

// ---- Layout ------------------------------------------------------------------

void RecordBufferDataSet::PrepareBuffers() {
  // With a 4-byte field 1, a blob field 2 and an 8-byte field 3, the offsets are 0, 4 and 4 and
  // dataSize_ is 12. If the calculated fields take 9 bytes, the bookmark lies at 21, its flag at
  // 25, and the buffer has 26 bytes.
  dataSize_ = 0;
  fieldOffsets_.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields(i);
    if (field.Calculated() || field.FieldNo() < 1) continue;
    // Field numbers may come in any order or with gaps; a number that no field object uses keeps
    // the offset -1.
    if (static_cast<std::size_t>(field.FieldNo()) > fieldOffsets_.size())
      fieldOffsets_.resize(static_cast<std::size_t>(field.FieldNo()), -1);
    fieldOffsets_[static_cast<std::size_t>(field.FieldNo() - 1)] = dataSize_;
    if (!field.IsBlob()) dataSize_ += field.DataSize();
  }
  recordBufferSize_ = dataSize_ + CalcFieldsSize() + 5;
  // The key buffers come last because they need the finished layout. If making or clearing one
  // throws, the guard drops both.
  dataproc::ScopeGuard freeOnFailure([&] { FreeKeyBuffers(); });
  rangeStartKey_ = NewRecordBuffer();
  ClearRecordBuffer(rangeStartKey_);
  rangeEndKey_ = NewRecordBuffer();
  ClearRecordBuffer(rangeEndKey_);
  freeOnFailure.Dismiss();
}

void RecordBufferDataSet::FreeKeyBuffers() {
  rangeStartKey_ = RecordBuffer();
  rangeEndKey_ = RecordBuffer();
  // These two pointers own nothing, so they are reset here rather than left pointing at a buffer
  // that is gone.
  keyBuffer_ = filterBuffer_ = nullptr;
}

std::int32_t RecordBufferDataSet::FieldOffset(const TField& field) const {
  // A calculated field's offset leads to its flag byte; the value starts one byte later. For a
  // stored field, at() throws when the number lies beyond the layout.
  if (field.Calculated()) return dataSize_ + field.Offset();
  return fieldOffsets_.at(static_cast<std::size_t>(field.FieldNo() - 1));
}

TOptimBlobStream* RecordBufferDataSet::BlobStreamIn(const RecordBuffer* buffer,
                                                    const TField& field) const {
  if (buffer == nullptr || !HasBlobSlot(field)) return nullptr;
  return buffer->BlobStream(field.FieldNo());
}

// ---- Buffers --------------------------------------------------------------------

RecordBuffer RecordBufferDataSet::NewRecordBuffer() {
  RecordBuffer buffer(recordBufferSize_);
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields(i);
    // Each stored blob field gets its stream here, which is why ClearRecordBuffer can use the
    // stream without a null check.
    if (HasBlobSlot(field))
      buffer.SetBlobStream(field.FieldNo(), std::make_unique<TOptimBlobStream>(BlobFile()));
  }
  return buffer;
}

std::int32_t RecordBufferDataSet::ReadBookmark(const RecordBuffer& buffer) {
  return buffer.Read<std::int32_t>(BookmarkOffset());
}

std::uint8_t RecordBufferDataSet::ReadBookmarkFlag(const RecordBuffer& buffer) {
  return buffer.Read<std::uint8_t>(BookmarkOffset() + 4);
}

void RecordBufferDataSet::WriteBookmark(RecordBuffer& buffer, std::int32_t bookmark) {
  buffer.Write(BookmarkOffset(), bookmark);
}

void RecordBufferDataSet::WriteBookmarkFlag(RecordBuffer& buffer, std::uint8_t flag) {
  buffer.Write(BookmarkOffset() + 4, flag);
}

void RecordBufferDataSet::ClearRecordBuffer(RecordBuffer& buffer) {
  std::int32_t today = 0, now = 0;
  // The clock is read once, so all date and time fields of the record start from the same moment.
  LocalNow(today, now);
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields(i);
    std::uint8_t* place = buffer.At(FieldOffset(field));
    if (field.Calculated()) {
      // Clears the flag byte and at least eight value bytes: 9 bytes for a 4-byte field, 21 for a
      // 20-byte one. The zero flag makes ReadFieldData report no value.
      std::memset(place, 0, 1 + static_cast<std::size_t>(std::max(field.DataSize(), 8)));
    } else if (field.IsBlob()) {
      BlobStreamIn(&buffer, field)->Clear();
    } else if (field.DataType() == ftDateTime) {
      // A date-time is held as a double counting milliseconds, so its empty value is the day
      // number of 1899-12-30 times the milliseconds in a day, not zero bytes.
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

// Field reads and writes both go through this choice. In a state not listed the result is null,
// which makes a read report no value and a write do nothing.
RecordBuffer* RecordBufferDataSet::ActiveRecordBuffer() {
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
    default:
      return nullptr;
  }
}

// ---- Field values ------------------------------------------------------------------

bool RecordBufferDataSet::ReadFieldData(const TField& field, void* destination) {
  const RecordBuffer* buffer = ActiveRecordBuffer();
  if (buffer == nullptr) return false;
  const std::uint8_t* place = buffer->At(FieldOffset(field));
  if (field.Calculated()) {
    const bool hasValue = place[0] != 0;
    if (hasValue && destination != nullptr)
      std::memcpy(destination, place + 1, static_cast<std::size_t>(field.DataSize()));
    return hasValue;
  }
  // A null destination only asks whether there is a value. Stored fields carry no flag, so the
  // answer is true whenever a buffer is active, also for a blob, whose content cannot be copied
  // out this way.
  if (destination == nullptr) return true;
  if (field.IsBlob()) RaiseDatabaseError(kMsgGeneralError);
  std::memcpy(destination, place, static_cast<std::size_t>(field.DataSize()));
  return true;
}

void RecordBufferDataSet::WriteFieldData(TField& field, const void* source) {
  RecordBuffer* buffer = ActiveRecordBuffer();
  if (buffer == nullptr) return;
  std::uint8_t* place = buffer->At(FieldOffset(field));
  if (field.Calculated()) {
    place[0] = source != nullptr ? 1 : 0;
    if (source != nullptr)
      std::memcpy(place + 1, source, static_cast<std::size_t>(field.DataSize()));
  } else if (source != nullptr) {
    if (field.IsBlob()) RaiseDatabaseError(kMsgGeneralError);
    std::memcpy(place, source, static_cast<std::size_t>(field.DataSize()));
  }
  // Values filled in while calculated fields are computed or a filter runs are not announced as
  // field changes.
  if (State() != dsCalcFields && State() != dsFilter)
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(&field));
}

std::unique_ptr<dataproc::TStream> RecordBufferDataSet::OpenBlobStream(TField& field,
                                                                       TBlobStreamOpenMode mode) {
  // The stream gets this dataset and a field number, not a buffer; ActiveBlobStream resolves the
  // buffer from the state at the time it is called.
  return std::make_unique<TTalcBlobStream>(*this, field.FieldNo(),
                                           static_cast<TBlobStreamMode>(mode));
}

// The record buffer's own stream, read as a stream opened for reading
// would read it, without the copy such a stream keeps.
std::string RecordBufferDataSet::ReadBlobText(TField& field) {
  TOptimBlobStream* record = ActiveBlobStream(field.FieldNo());
  if (record == nullptr) return {};
  // The content has to be loaded before Bytes is taken, or the text could miss data still in the
  // file.
  record->EnsureLoaded();
  const auto bytes = record->Bytes();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TOptimBlobStream* RecordBufferDataSet::ActiveBlobStream(int fieldNo) {
  TField* field = FieldByNumber(fieldNo);
  if (field == nullptr) return nullptr;
  return BlobStreamIn(ActiveRecordBuffer(), *field);
}

void RecordBufferDataSet::FieldDataChanged(int fieldNo) {
  DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(FieldByNumber(fieldNo)));
}

// Dates travel as days since 1899-12-30 (time as the fraction) outside the
// buffer, and as day numbers and milliseconds inside it.
void RecordBufferDataSet::ConvertFieldData(const TField& field, const void* source,
                                           void* destination, bool toBuffer) {
  const TFieldType type = field.DataType();
  const TValueKind kind = ValueKindOf(type);
  if (kind != TValueKind::kDate && kind != TValueKind::kTime && kind != TValueKind::kDateTime) {
    TDataSet::ConvertFieldData(field, source, destination, toBuffer);
    return;
  }
  if (toBuffer) {
    double days = 0;
    // The value outside the buffer is a double: 1.25 means 1899-12-31, 06:00. It is copied
    // bytewise because a void pointer promises no alignment.
    std::memcpy(&days, source, sizeof days);
    StoreDays(type, days, destination);
    return;
  }
  const double days = DaysOfStoredDate(type, TValueView{source, 8});
  std::memcpy(destination, &days, sizeof days);
}

// ---- Cursor -----------------------------------------------------------------------

int RecordBufferDataSet::CurrentRecNo() {
  // Moves the cursor to the active record first, so asking for the number can change
  // currentRecord_.
  if (const RecordBuffer* active = ActiveBuffer()) CursorToBuffer(*active);
  // A cursor before the first record counts as record 1 if there are records; in an empty list -1
  // gives 0.
  if (currentRecord_ == -1 && CountRecords() > 0) return 1;
  return currentRecord_ + 1;
}

void RecordBufferDataSet::MoveToRecNo(int recNo) {
  CheckBrowseMode();
  // A number out of range or already current is ignored without scroll events. Zero is allowed and
  // puts the cursor at -1, before the first record.
  if (recNo < 0 || recNo > CountRecords() || recNo == CurrentRecNo()) return;
  DoBeforeScroll();
  currentRecord_ = recNo - 1;
  Resync();
  DoAfterScroll();
}

void RecordBufferDataSet::RunAfterOpen() {
  // The filter is activated before DoAfterOpen, so whatever that call triggers finds it already in
  // effect.
  if (Filtered()) ActivateFilter();
  DoAfterOpen();
}

}  // namespace talcdb
