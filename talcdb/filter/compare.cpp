/*
 * Orders two values given as raw bytes plus a field type. CompareMixedValues first reduces both
 * types to a kind, then compares pairs that share a scale: text with text, integers with floats,
 * dates with date-times, and booleans, times or bytes with their own kind. Other pairs give no
 * result. CompareValues is the entry for two values of one type; it turns its partial flag into a
 * character count and hands over to CompareMixedValues.
 */
#include "talcdb/filter/compare.h"

#include <cstring>

#include "talcdb/format/file_collation.h"

namespace talcdb {

namespace {

// Types whose value is a zero-ended 8-bit text.
bool IsTextValueType(int type) {
  return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

enum class TKind { kText, kInteger, kFloat, kBoolean, kDate, kTime, kDateTime, kBytes, kNone };

TKind KindOf(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return TKind::kText;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return TKind::kInteger;
    case ftFloat:
    case ftCurrency:
      return TKind::kFloat;
    case ftBoolean:
      return TKind::kBoolean;
    case ftDate:
      return TKind::kDate;
    case ftTime:
      return TKind::kTime;
    case ftDateTime:
      return TKind::kDateTime;
    default:
      return IsBlobType(type) ? TKind::kBytes : TKind::kNone;
  }
}

// Little-endian bytes of a fixed width, zero-padded when the view is short.
template <typename T>
T Read(TValueView v) {
  // An empty view leaves all bytes zero, so a null value reads as 0 and compares equal to a stored
  // 0.
  unsigned char bytes[sizeof(T)] = {};
  // A null value is an empty view with no data pointer; memcpy must not get it.
  if (v.size > 0) std::memcpy(bytes, v.data, v.size < sizeof(T) ? v.size : sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// Widening to 64 bits lets signed and unsigned widths meet: bytes FF FF are 65535 as ftWord but -1
// as ftSmallint. The default covers ftInteger and ftAutoInc.
std::int64_t IntegerOf(TValueView v, TFieldType type) {
  switch (type) {
    case ftSmallint:
      return Read<std::int16_t>(v);
    case ftWord:
      return Read<std::uint16_t>(v);
    case ftLargeint:
      return Read<std::int64_t>(v);
    default:
      return Read<std::int32_t>(v);
  }
}

long double NumberOf(TValueView v, TFieldType type) {
  if (KindOf(type) == TKind::kFloat) return Read<double>(v);
  return static_cast<long double>(IntegerOf(v, type));
}

// Milliseconds of a date or date-time value.
long double MillisecondsOf(TValueView v, TFieldType type) {
  // Scales a day count to the unit of date-times, so day 2 becomes 172800000 and equals a
  // date-time at that day's midnight.
  if (type == ftDate) return static_cast<long double>(Read<std::int32_t>(v)) * 86400000.0L;
  return Read<double>(v);
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareBytes(TValueView a, TValueView b) {
  std::size_t n = a.size < b.size ? a.size : b.size;
  // memcmp orders by unsigned bytes; when the common part is equal the shorter value sorts first,
  // so 01 02 comes before 01 02 00.
  int r = n == 0 ? 0 : std::memcmp(a.data, b.data, n);
  if (r != 0) return r < 0 ? -1 : 1;
  return Sign(a.size, b.size);
}

}  // namespace

std::string_view TextOfValue(TValueView value) {
  if (value.data == nullptr) return {};
  const char* p = static_cast<const char*>(value.data);
  // The search stops at the view's size, so a text filling its whole field needs no terminator.
  // The result points into the value's bytes and must not outlive them.
  const void* zero = std::memchr(p, 0, value.size);
  return std::string_view(p, zero ? static_cast<const char*>(zero) - p : value.size);
}

std::optional<int> CompareMixedValues(TValueView left, TFieldType leftType, TValueView right,
                                      TFieldType rightType, TCompareOptions options,
                                      int compareLength, const TCollation& collation) {
  TKind lk = KindOf(leftType);
  TKind rk = KindOf(rightType);
  if (lk == TKind::kNone || rk == TKind::kNone) return std::nullopt;

  if (lk == TKind::kText && rk == TKind::kText) {
    std::string_view a = TextOfValue(left);
    std::string_view b = TextOfValue(right);
    // A negative length means whole texts. Otherwise each side is cut by its own CharacterPrefix
    // result, so with 3 "abcdef" and "abcxyz" both become "abc".
    if (!options.noPartialCompare && compareLength >= 0) {
      const auto n = static_cast<std::size_t>(compareLength);
      a = a.substr(0, collation.CharacterPrefix(a, n));
      b = b.substr(0, collation.CharacterPrefix(b, n));
    }
    return collation.Compare(a, b, options.caseInsensitive);
  }
  bool lNumeric = lk == TKind::kInteger || lk == TKind::kFloat;
  bool rNumeric = rk == TKind::kInteger || rk == TKind::kFloat;
  if (lNumeric && rNumeric) {
    // Integer pairs stay in 64-bit arithmetic, since a floating type could round large neighbours
    // to the same number.
    if (lk == TKind::kInteger && rk == TKind::kInteger)
      return Sign(IntegerOf(left, leftType), IntegerOf(right, rightType));
    return Sign(NumberOf(left, leftType), NumberOf(right, rightType));
  }
  if (lk == TKind::kBoolean && rk == TKind::kBoolean)
    return Sign(Read<std::uint16_t>(left) != 0, Read<std::uint16_t>(right) != 0);
  if (lk == TKind::kDate && rk == TKind::kDate)
    return Sign(Read<std::int32_t>(left), Read<std::int32_t>(right));
  if (lk == TKind::kTime && rk == TKind::kTime)
    return Sign(Read<std::int32_t>(left), Read<std::int32_t>(right));
  bool lDay = lk == TKind::kDate || lk == TKind::kDateTime;
  bool rDay = rk == TKind::kDate || rk == TKind::kDateTime;
  // Two plain dates have already returned, so at least one side here is a date-time.
  if (lDay && rDay) return Sign(MillisecondsOf(left, leftType), MillisecondsOf(right, rightType));
  if (lk == TKind::kBytes && rk == TKind::kBytes) return CompareBytes(left, right);
  return std::nullopt;
}

int CompareValues(TValueView key, TValueView stored, bool partial, bool caseInsensitive,
                  TFieldType type, const TCollation& collation) {
  TCompareOptions options;
  options.caseInsensitive = caseInsensitive;
  options.noPartialCompare = !partial;
  int length = -1;
  // The count comes from the key alone: key "ab" cuts a stored "abc" to "ab" and they match. Memo
  // types keep -1 and are compared whole.
  if (partial && IsTextValueType(type)) {
    const std::string_view text = TextOfValue(key);
    length = static_cast<int>(CharacterCount(text, collation.Encoding()));
  }
  // Both sides have the same type, so the comparison always has a result.
  return CompareMixedValues(key, type, stored, type, options, length, collation).value_or(0);
}

}  // namespace talcdb
