#include "talcdb/storage/field_buffers.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "talcdb/format/field_type.h"
#include "talcdb/storage/date_text.h"
#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {

namespace {

template <typename T>
T ReadValue(const TFieldBufferItem& item) {
  T value{};
  if (item.Data != nullptr && item.Size >= static_cast<std::int32_t>(sizeof(T)))
    std::memcpy(&value, item.Data, sizeof(T));
  return value;
}

std::string Decimal(long long value) { return std::to_string(value); }

// The general float format: shortest of 15 significant digits, no trailing zeros.
std::string FloatText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15G", value);
  return text;
}

}  // namespace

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
  return {Data, Size > 0 ? static_cast<std::size_t>(Size) : 0};
}

std::string TFieldBufferItem::ValueAsText() const {
  if (Data == nullptr) return {};
  try {
    switch (FieldType) {
      case ftString:
      case ftFixedChar:
      case ftWideString:
      case ftGuid:
        return std::string(TextOfValue(KeyValue()));
      case ftSmallint:
        return Decimal(ReadValue<std::int16_t>(*this));
      case ftInteger:
      case ftAutoInc:
        return Decimal(ReadValue<std::int32_t>(*this));
      case ftWord:
        return Decimal(ReadValue<std::uint16_t>(*this));
      case ftLargeint:
        return Decimal(ReadValue<std::int64_t>(*this));
      case ftBoolean:
        return ReadValue<std::uint16_t>(*this) != 0 ? "True" : "False";
      case ftFloat:
      case ftCurrency:
        return FloatText(ReadValue<double>(*this));
      case ftDate:
        return DateText(ReadValue<std::int32_t>(*this)).value_or("");
      case ftTime:
        return TimeText(ReadValue<std::int32_t>(*this)).value_or("");
      case ftDateTime:
        return DateTimeText(ReadValue<double>(*this)).value_or("");
      default:
        if (IsBlobType()) return std::string(TextOfValue(KeyValue()));
        return {};
    }
  } catch (...) {
    return {};
  }
}

TFieldBufferItem& TFieldBuffers::Add(void* place, std::uint8_t fieldType, std::int32_t size) {
  if (count_ == items_.size()) items_.push_back(std::make_unique<TFieldBufferItem>());
  TFieldBufferItem& item = *items_[count_++];
  item = TFieldBufferItem(place, fieldType, size);
  return item;
}

void NormaliseTexts(TFieldBuffers& buffers, TTextEncoding encoding) {
  for (int i = 0; i < buffers.Count(); ++i) {
    TFieldBufferItem& item = buffers.Item(i);
    const int type = item.FieldType;
    if (!(type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid))
      continue;
    if (item.Data == nullptr || item.Size <= 0) continue;
    const auto size = static_cast<std::size_t>(item.Size);
    const void* zero = std::memchr(item.Data, 0, size);
    std::size_t length = zero ? static_cast<const std::uint8_t*>(zero) - item.Bytes() : size;
    if (length >= size) {
      const std::string_view text(reinterpret_cast<const char*>(item.Bytes()), length);
      length = CutAtCharacter(text, size - 1, encoding);
    }
    std::memset(item.Bytes() + length, 0, size - length);
  }
}

}  // namespace talcdb
