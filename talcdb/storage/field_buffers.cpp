/*
 * Gives a record's field values as comparison bytes or display text, and tidies text values before
 * they are stored. Display text is built on KeyValue, which reads a blob stream's memory as it
 * stands, so showing a value starts no load.
 */
#include "talcdb/storage/field_buffers.h"

#include <cstring>

#include "talcdb/format/field_type.h"
#include "talcdb/format/value_text_form.h"
#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {

bool TFieldBufferItem::IsBlobType() const { return talcdb::IsBlobType(FieldType); }

TOptimBlobStream* TFieldBufferItem::BlobStream() const {
  return IsBlobType() ? static_cast<TOptimBlobStream*>(Data) : nullptr;
}

TValueView TFieldBufferItem::KeyValue() const {
  if (Data == nullptr) return {};
  if (IsBlobType()) {
    const TOptimBlobStream* stream = BlobStream();
    return {stream->Memory(), stream->Bytes().size()};
  }
  // A negative Size would become a huge length when cast, so it counts as empty.
  return {Data, Size > 0 ? static_cast<std::size_t>(Size) : 0};
}

std::string TFieldBufferItem::ValueAsText() const {
  if (Data == nullptr) return {};
  try {
    if (IsBlobType()) return std::string(TextOfValue(KeyValue()));
    return ValueText(FieldType, KeyValue(), TValueTextForm::kDisplay);
  } catch (...) {
    return {};
  }
}

TFieldBufferItem& TFieldBuffers::Add(void* place, std::uint8_t fieldType, std::int32_t size) {
  // Allocates only when all items are in use; after Clear an old one is overwritten, which also
  // makes it active again.
  if (count_ == items_.size()) items_.push_back(std::make_unique<TFieldBufferItem>());
  TFieldBufferItem& item = *items_[count_++];
  item = TFieldBufferItem(place, fieldType, size);
  return item;
}

void NormaliseTexts(TFieldBuffers& buffers, TTextEncoding encoding) {
  for (int i = 0; i < buffers.Count(); ++i) {
    TFieldBufferItem& item = buffers.Item(i);
    const int type = item.FieldType;
    if (ValueLayoutOf(type) != TValueLayout::kText) continue;
    if (item.Data == nullptr || item.Size <= 0) continue;
    const auto size = static_cast<std::size_t>(item.Size);
    const void* zero = std::memchr(item.Data, 0, size);
    std::size_t length = zero ? static_cast<const std::uint8_t*>(zero) - item.Bytes() : size;
    // No zero byte found: "abcdef" in 6 bytes is cut to at most 5, leaving room for the
    // terminator.
    if (length >= size) {
      const std::string_view text(reinterpret_cast<const char*>(item.Bytes()), length);
      length = CutAtCharacter(text, size - 1, encoding);
    }
    // Also clears leftovers behind an early zero byte: "ab", zero, "xyz" becomes "ab" and four
    // zeroes.
    std::memset(item.Bytes() + length, 0, size - length);
  }
}

}  // namespace talcdb
