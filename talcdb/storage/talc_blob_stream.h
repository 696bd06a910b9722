// TTalcBlobStream: a private copy of a blob field's value that the data-set
// framework reads or writes, and that writes itself back into the record
// buffer's TOptimBlobStream on every change.
//
// The stream talks to its table through TBlobRecordHost, which the table
// component implements; the host must outlive the stream. Nothing is written
// back when the stream is destroyed: in the write modes every Write has
// already updated the record buffer.
#pragma once

#include <cstdint>

#include "dataproc/memory_stream.h"

namespace talcdb {

class TOptimBlobStream;

class TBlobRecordHost {
 public:
  virtual ~TBlobRecordHost() = default;
  // The record buffer's stream of field fieldNo (1-based); null when the
  // table has no active record buffer or the buffer holds none.
  virtual TOptimBlobStream* ActiveBlobStream(int fieldNo) = 0;
  // Marks the field modified in the current record.
  virtual void MarkFieldModified(int fieldNo) = 0;
  // The framework's field-change notification.
  virtual void FieldDataChanged(int fieldNo) = 0;
};

enum TBlobStreamMode : std::uint8_t { bmRead = 0, bmWrite = 1, bmReadWrite = 2 };

class TTalcBlobStream : public dataproc::TMemoryStream {
 public:
  TTalcBlobStream(TBlobRecordHost& table, int fieldNo, TBlobStreamMode mode);

  std::int64_t Write(const void* buffer, std::int64_t count) override;
  void LoadFromRecord();
  void SaveToRecord();
  void Truncate();

  int FieldNo() const { return fieldNo_; }
  TBlobStreamMode Mode() const { return mode_; }
  bool Opened() const { return opened_; }
  bool Modified() const { return modified_; }

 private:
  TBlobRecordHost& table_;
  int fieldNo_;
  TBlobStreamMode mode_;
  bool opened_ = false;
  bool modified_ = false;
};

}  // namespace talcdb
