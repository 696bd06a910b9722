// StorageRecord: the values of one record of a table, shaped as table
// storage takes and fills them: value bytes per plain field and a blob
// stream per blob field, with the TFieldBuffers that point at them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talcdb/format/file_io.h"
#include "talcdb/storage/field_buffers.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_io.h"

namespace talcdb::tool {

class StorageRecord {
 public:
  StorageRecord(const TTableHeader& header, TTalcDBFileIO& file);

  TFieldBuffers& Buffers() { return buffers_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TFieldEntry& Field(int f) const { return fields_[static_cast<std::size_t>(f)]; }

  // Replaces the value of field f by stored bytes (see value_text.h).
  void Set(int f, const std::vector<std::uint8_t>& bytes);
  // The value of field f as text (a blob is loaded from the file first),
  // in UTF-8.
  std::string Text(int f);

 private:
  std::vector<TFieldEntry> fields_;
  std::vector<std::vector<std::uint8_t>> values_;
  std::vector<std::unique_ptr<TOptimBlobStream>> blobs_;
  TFieldBuffers buffers_;
  TTextEncoding encoding_;
};

}  // namespace talcdb::tool
