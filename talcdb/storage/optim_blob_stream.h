// TOptimBlobStream: the value of one blob field in a dataset's record buffer,
// loaded from the file only when it is first used.
//
// Reading the record hands the stream the file offset of the field's blob
// locator (SetSource); the first Read, Seek or size request after that
// decodes the blob from the file. Any change (write, resize, emptying) makes
// the contents final, and a stream changed before it was loaded is never
// loaded afterwards. Memory() and Bytes() read the buffer as it stands and
// never load. The file object is borrowed and must outlive the stream (the
// record buffer that owns the stream lives inside an open dataset).
#pragma once

#include <cstdint>

#include "dataproc/memory_stream.h"

namespace talcdb {

class TTalcDBFileIO;
class TTalcTableIO;

class TOptimBlobStream : public dataproc::TMemoryStream {
 public:
  explicit TOptimBlobStream(TTalcDBFileIO* file = nullptr) : file_(file) {}

  void SetFile(TTalcDBFileIO* file) { file_ = file; }
  // Loads from the locator at locatorOffset on next use; 0 means nothing to load.
  void SetSource(std::int32_t locatorOffset, bool encrypted, bool compressed);
  // The record and field the source belongs to, which a damaged blob's
  // message names (SetSource forgets them). The table storage is borrowed
  // like the file.
  void SetSite(const TTalcTableIO* table, std::int32_t slot, int field) {
    siteTable_ = table;
    siteSlot_ = slot;
    siteField_ = field;
  }
  void EnsureLoaded();

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, dataproc::TSeekOrigin origin) override;
  std::int64_t Size() override;
  void SetSize(std::int64_t newSize) override;
  // Empties the stream; the contents are then final.
  void Clear();

  std::int32_t LocatorOffset() const { return locatorOffset_; }
  bool Encrypted() const { return encrypted_; }
  bool Compressed() const { return compressed_; }
  bool Loaded() const { return loaded_; }

 private:
  TTalcDBFileIO* file_;
  std::int32_t locatorOffset_ = 0;
  bool encrypted_ = false;
  bool compressed_ = false;
  bool loaded_ = false;
  const TTalcTableIO* siteTable_ = nullptr;
  std::int32_t siteSlot_ = -1;
  int siteField_ = -1;
};

}  // namespace talcdb
