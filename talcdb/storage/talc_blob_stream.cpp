/*
 * Holds a blob value in memory and copies it whole to and from the record's stream. Construction
 * loads the value, or empties it in bmWrite; afterwards a Write in either write mode changes
 * memory first, then replaces the record's content. The host is asked for the stream at each
 * transfer, and null skips the copy.
 */
#include "talcdb/storage/talc_blob_stream.h"

#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {

TTalcBlobStream::TTalcBlobStream(TBlobRecordHost& table, int fieldNo, TBlobStreamMode mode)
    : table_(table), fieldNo_(fieldNo), mode_(mode) {
  if (mode_ == bmRead || mode_ == bmReadWrite) LoadFromRecord();
  // Set before Truncate, which returns at once while opened_ is false.
  opened_ = true;
  if (mode_ == bmWrite) Truncate();
}

std::int64_t TTalcBlobStream::Write(const void* buffer, std::int64_t count) {
  const std::int64_t written = TMemoryStream::Write(buffer, count);
  if (mode_ == bmWrite || mode_ == bmReadWrite) {
    modified_ = true;
    SaveToRecord();
    table_.MarkFieldModified(fieldNo_);
    table_.FieldDataChanged(fieldNo_);
  }
  return written;
}

void TTalcBlobStream::LoadFromRecord() {
  TOptimBlobStream* record = table_.ActiveBlobStream(fieldNo_);
  if (record == nullptr) return;
  TMemoryStream::Clear();
  record->EnsureLoaded();
  const auto bytes = record->Bytes();
  // The qualified call bypasses the override, so loading neither writes back nor marks the field
  // modified.
  TMemoryStream::Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  SetPosition(0);
}

void TTalcBlobStream::SaveToRecord() {
  TOptimBlobStream* record = table_.ActiveBlobStream(fieldNo_);
  if (record == nullptr) return;
  const std::int64_t position = Position();
  struct Restore {
    TTalcBlobStream& self;
    std::int64_t position;
    // Runs on every exit, including an exception from the record's stream.
    ~Restore() { self.SetPosition(position); }
  } restore{*this, position};
  record->Clear();
  record->Write(Memory(), Size());
}

void TTalcBlobStream::Truncate() {
  if (!opened_) return;
  TMemoryStream::Clear();
  SaveToRecord();
  table_.MarkFieldModified(fieldNo_);
  modified_ = true;
}

}  // namespace talcdb
