// TFieldBuffers: the values of one record as table storage sees them.
//
// One TFieldBufferItem per field of the table, in field-number order. An item
// points at memory that belongs to a dataset's record buffer: for a non-blob
// field the field's value bytes (in the stored encoding), for a blob field
// the TOptimBlobStream that the record buffer holds. Items own nothing;
// TFieldBuffers owns its items, and keeps them across Clear for the next
// binding, so that a reader bound once per record allocates nothing. An
// item stays where it is until the TFieldBuffers goes. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talcdb/format/value_compare.h"
#include "text/text_encoding.h"

namespace talcdb {

class TOptimBlobStream;

class TFieldBufferItem {
 public:
  TFieldBufferItem() = default;
  TFieldBufferItem(void* data, std::uint8_t fieldType, std::int32_t size)
      : Data(data), FieldType(fieldType), Size(size) {}

  // Value bytes, or the blob stream for a blob type; null without a field object.
  void* Data = nullptr;
  std::uint8_t FieldType = 0;
  // Value bytes (the stored width); 0 for blob fields and absent fields.
  std::int32_t Size = 0;
  // Takes part in reads and writes.
  bool Active = true;

  bool IsBlobType() const;
  std::uint8_t* Bytes() const { return static_cast<std::uint8_t*>(Data); }
  // The blob stream of a blob item; null for other items.
  TOptimBlobStream* BlobStream() const;
  // The bytes a comparison uses: a blob stream's memory (never loading it),
  // otherwise the value bytes. Empty for an item without data.
  TValueView KeyValue() const;
  // The value as display text for messages; empty on any failure.
  std::string ValueAsText() const;
};

class TFieldBuffers {
 public:
  TFieldBuffers() = default;
  TFieldBuffers(const TFieldBuffers&) = delete;
  TFieldBuffers& operator=(const TFieldBuffers&) = delete;

  int Count() const { return static_cast<int>(count_); }
  TFieldBufferItem& Item(int index) { return *items_.at(Checked(index)); }
  const TFieldBufferItem& Item(int index) const { return *items_.at(Checked(index)); }
  // Appends an active item. For a blob type place is the TOptimBlobStream.
  TFieldBufferItem& Add(void* place, std::uint8_t fieldType, std::int32_t size);
  void Clear() { count_ = 0; }

 private:
  // index as a position of items_, one past them when not below Count.
  std::size_t Checked(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < count_ ? static_cast<std::size_t>(index)
                                                                  : items_.size();
  }

  std::vector<std::unique_ptr<TFieldBufferItem>> items_;
  std::size_t count_ = 0;  // items in use; those past it wait to be reused
};

// Before an append: every text value keeps at most Size - 1 bytes, cut at a
// character boundary of the encoding, is ended by a zero byte, and the rest
// of its bytes are zero.
void NormaliseTexts(TFieldBuffers& buffers, TTextEncoding encoding = TTextEncoding::kWindows1252);

}  // namespace talcdb
