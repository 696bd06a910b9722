// The value codec: for each field type, how its value lies in a record and
// what it means, and the typed reads and writes every layer makes through it
// (table storage, the filter language, the data sets, the tools and tests).
//
// A value is held in the record-buffer encoding, which is the stored
// encoding before encryption (FORMAT.md, "Field types"): little-endian
// integers, IEEE binary64 floats, zero-ended 8-bit texts, and for a blob
// field its bytes (a blob locator in the file). A view shorter than its
// layout's width reads as if padded with zero bytes, so a damaged or short
// value is never read past its end.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "talcdb/format/field_type.h"

namespace talcdb {

// The bytes of one value.
struct TValueView {
  const void* data = nullptr;
  std::size_t size = 0;
};

// How a value lies in a record buffer.
enum class TValueLayout : std::uint8_t {
  kNone,   // no value a record holds
  kText,   // 8-bit text up to the first zero byte
  kInt16,  // little-endian integers
  kUInt16,
  kInt32,
  kInt64,
  kFloat64,  // IEEE binary64, little-endian
  kBlob,     // a blob locator in the file; the blob's bytes elsewhere
};

// What a value means, as comparisons and conversions take it.
enum class TValueKind : std::uint8_t {
  kNone,
  kText,      // String, FixedChar, WideString, Guid and the memo types
  kInteger,   // Smallint, Integer, Word, AutoInc, Largeint
  kFloat,     // Float, Currency
  kBoolean,   // uint16, any non-zero is true
  kDate,      // int32 day number, 0001-01-01 is day 1 (talcdb/format/calendar.h)
  kTime,      // int32 milliseconds since midnight
  kDateTime,  // float64 day number * 86400000 + milliseconds
  kBytes,     // the other blob types
};

// A record width of kDeclaredPlusOne means the field's declared size + 1.
inline constexpr std::int8_t kDeclaredPlusOne = -1;

struct TValueCodec {
  TValueLayout layout = TValueLayout::kNone;
  TValueKind kind = TValueKind::kNone;
  // Bytes in a stored record; 0 for a type that a table cannot hold.
  std::int8_t width = 0;
};

namespace value_codec_detail {

using L = TValueLayout;
using K = TValueKind;
inline constexpr std::int8_t kLocator = 20;  // layout::kBlobLocatorSize

// Indexed by type code (field_type.h).
inline constexpr std::array<TValueCodec, ftFMTBcd + 1> kCodecs = {{
    {},                                      // Unknown
    {L::kText, K::kText, kDeclaredPlusOne},  // String
    {L::kInt16, K::kInteger, 2},             // Smallint
    {L::kInt32, K::kInteger, 4},             // Integer
    {L::kUInt16, K::kInteger, 2},            // Word
    {L::kUInt16, K::kBoolean, 2},            // Boolean
    {L::kFloat64, K::kFloat, 8},             // Float
    {L::kFloat64, K::kFloat, 8},             // Currency
    {},                                      // BCD
    {L::kInt32, K::kDate, 4},                // Date
    {L::kInt32, K::kTime, 4},                // Time
    {L::kFloat64, K::kDateTime, 8},          // DateTime
    {},                                      // Bytes
    {},                                      // VarBytes
    {L::kInt32, K::kInteger, 4},             // AutoInc
    {L::kBlob, K::kBytes, kLocator},         // Blob
    {L::kBlob, K::kText, kLocator},          // Memo
    {L::kBlob, K::kBytes, kLocator},         // Graphic
    {L::kBlob, K::kText, kLocator},          // FmtMemo
    {L::kBlob, K::kBytes, kLocator},         // ParadoxOle
    {L::kBlob, K::kBytes, kLocator},         // DBaseOle
    {L::kBlob, K::kBytes, kLocator},         // TypedBinary
    {},                                      // Cursor
    {L::kText, K::kText, kDeclaredPlusOne},  // FixedChar
    {L::kText, K::kText, 0},                 // WideString: in memory only
    {L::kInt64, K::kInteger, 8},             // Largeint
    {},                                      // ADT
    {},                                      // Array
    {},                                      // Reference
    {},                                      // DataSet
    {L::kBlob, K::kBytes, kLocator},         // OraBlob
    {L::kBlob, K::kText, kLocator},          // OraClob
    {},                                      // Variant
    {},                                      // Interface
    {},                                      // IDispatch
    {L::kText, K::kText, 0},                 // Guid: in memory only
    {},                                      // TimeStamp
    {},                                      // FMTBcd
}};

// Little-endian bytes of a fixed width, zero-padded when the view is short.
template <typename T>
T Load(TValueView v) {
  unsigned char bytes[sizeof(T)] = {};
  // A null value is an empty view with no data pointer; memcpy must not get it.
  if (v.size > 0) std::memcpy(bytes, v.data, v.size < sizeof(T) ? v.size : sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  }
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
void Store(T value, void* out) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  }
  std::memcpy(out, bytes, sizeof(T));
}

}  // namespace value_codec_detail

// The codec of a type code; the empty codec for codes outside the enumeration.
inline const TValueCodec& ValueCodecOf(int type) {
  static constexpr TValueCodec kNone{};
  return type >= 0 && type <= ftFMTBcd ? value_codec_detail::kCodecs[static_cast<std::size_t>(type)]
                                       : kNone;
}
inline TValueLayout ValueLayoutOf(int type) { return ValueCodecOf(type).layout; }
inline TValueKind ValueKindOf(int type) { return ValueCodecOf(type).kind; }

// Bytes a value of the layout takes in a record buffer; 0 for texts (their
// size is the field's) and blobs.
std::size_t LayoutWidth(TValueLayout layout);

// Blob types that hold text.
inline bool IsMemoType(int type) {
  return ValueLayoutOf(type) == TValueLayout::kBlob && ValueKindOf(type) == TValueKind::kText;
}

// The integer of an integer layout (Smallint, Word, Boolean, Integer,
// AutoInc, Date, Time, Largeint); 0 for the other layouts.
inline std::int64_t ReadInteger(TValueView v, int type) {
  using value_codec_detail::Load;
  switch (ValueLayoutOf(type)) {
    case TValueLayout::kInt16:
      return Load<std::int16_t>(v);
    case TValueLayout::kUInt16:
      return Load<std::uint16_t>(v);
    case TValueLayout::kInt32:
      return Load<std::int32_t>(v);
    case TValueLayout::kInt64:
      return Load<std::int64_t>(v);
    default:
      return 0;
  }
}
inline double ReadFloat64(TValueView v) { return value_codec_detail::Load<double>(v); }
inline bool ReadBoolean(TValueView v) { return value_codec_detail::Load<std::uint16_t>(v) != 0; }

// The text of a text value: the bytes before the first zero byte.
inline std::string_view TextOfValue(TValueView value) {
  if (value.data == nullptr) return {};
  const char* p = static_cast<const char*>(value.data);
  const void* zero = std::memchr(p, 0, value.size);
  return std::string_view(p, zero ? static_cast<const char*>(zero) - p : value.size);
}

// Writes LayoutWidth(layout of type) bytes; an integer wraps to the width.
// Nothing for the layouts without a fixed width.
void WriteInteger(int type, std::int64_t value, void* out);
inline void WriteFloat64(double value, void* out) { value_codec_detail::Store(value, out); }
inline void WriteBoolean(bool value, void* out) {
  value_codec_detail::Store<std::uint16_t>(value ? 1 : 0, out);
}

// Milliseconds of a date (at its midnight), time or date-time value, exact
// for every value of the layouts.
long double MillisecondsOf(TValueView v, int type);

// Date, time and date-time values as the data sets hand them around: days
// since 1899-12-30, the time as the fraction. A date before day 1, a
// negative time or a date-time before day 1 reads as 0. Writing rounds to
// whole milliseconds: a date keeps the day, a time the milliseconds.
double DaysOfStoredDate(int type, TValueView stored);
void StoreDays(int type, double days, void* out);
// A date-time in milliseconds as a value of the type: a date keeps the day
// (rounded down), a time the milliseconds within it.
void StoreMilliseconds(int type, double milliseconds, void* out);

}  // namespace talcdb
