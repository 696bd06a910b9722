/*
 * Keeps one record's values in memory and hands table storage a set of buffers that point straight
 * at them. The constructor makes one buffer per field in header order, and Set and Text then work
 * on the same memory. A non-null entry in blobs_ is what marks a field as a blob; values_ stays
 * empty for it.
 */
#include "tools/talcdb/storage_record.h"

#include <cstring>

#include "talcdb/format/field_type.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

StorageRecord::StorageRecord(const TTableHeader& header, TTalcDBFileIO& file)
    : encoding_(file.TextForm().encoding) {
  const int count = header.FieldCount();
  values_.resize(static_cast<std::size_t>(count));
  blobs_.resize(static_cast<std::size_t>(count));
  for (int f = 0; f < count; ++f) {
    const TFieldEntry field = header.Field(f);
    fields_.push_back(field);
    if (IsBlobType(field.type)) {
      blobs_[f] = std::make_unique<TOptimBlobStream>(&file);
      buffers_.Add(blobs_[f].get(), field.type, 0);
    } else {
      // The width must be final before Add takes the address, since resizing the vector later
      // could leave the buffer pointing at freed memory.
      values_[f].assign(static_cast<std::size_t>(StoredWidth(field.type, field.size)), 0);
      buffers_.Add(values_[f].data(), field.type, static_cast<std::int32_t>(values_[f].size()));
    }
  }
}

void StorageRecord::Set(int f, const std::vector<std::uint8_t>& bytes) {
  if (blobs_[f]) {
    blobs_[f]->Clear();
    blobs_[f]->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  } else {
    // Clearing first keeps the tail of a longer old value out: bob written over Annabel would
    // otherwise read bobabel. Bytes beyond the field's width are cut off.
    std::memset(values_[f].data(), 0, values_[f].size());
    std::memcpy(values_[f].data(), bytes.data(), std::min(bytes.size(), values_[f].size()));
  }
}

std::string StorageRecord::Text(int f) {
  if (blobs_[f]) {
    TOptimBlobStream& blob = *blobs_[f];
    blob.EnsureLoaded();
    return FormatValue(fields_[f], blob.Memory(), static_cast<std::size_t>(blob.Size()), encoding_);
  }
  return FormatValue(fields_[f], values_[f].data(), values_[f].size(), encoding_);
}

}  // namespace talcdb::tool
