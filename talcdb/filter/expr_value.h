// Reading and writing a node's value buffer, and the type classes of the
// filter language's type rules.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "talcdb/filter/compare.h"
#include "talcdb/filter/expr_node.h"

namespace talcdb {

inline bool IsIntegerClass(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc;
}
inline bool IsNumericType(TFieldType t) {
  return IsIntegerClass(t) || t == ftLargeint || t == ftFloat || t == ftCurrency;
}
inline bool IsStringLikeType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftGuid ||
         (t >= ftBlob && t <= ftTypedBinary) || t == ftOraBlob || t == ftOraClob;
}
inline bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// The type a value compares as: texts as texts whatever string-like type
// holds them (a blob field's value is its content as text).
inline TFieldType CompareClass(TFieldType t) { return IsStringLikeType(t) ? ftString : t; }

template <typename T>
T ReadValue(const std::string& v) {
  unsigned char bytes[sizeof(T)] = {};
  std::memcpy(bytes, v.data(), v.size() < sizeof(T) ? v.size() : sizeof(T));
  T result;
  std::memcpy(&result, bytes, sizeof(T));
  return result;
}

template <typename T>
void WriteValue(std::string& v, T value) {
  v.resize(sizeof(T));
  std::memcpy(v.data(), &value, sizeof(T));
}

// A double truncated to a 64-bit integer; 0 when it has no such value
// (infinite, not a number, or out of range).
inline std::int64_t TruncatedInteger(double d) {
  if (!(d > -9.2e18 && d < 9.2e18)) return 0;
  return static_cast<std::int64_t>(d);
}

// Integer types read as a 64-bit integer; the rest as 0.
inline std::int64_t IntegerValue(const TExprNode& n) {
  switch (n.dataType) {
    case ftSmallint: return ReadValue<std::int16_t>(n.value);
    case ftWord: return ReadValue<std::uint16_t>(n.value);
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime: return ReadValue<std::int32_t>(n.value);
    case ftLargeint: return ReadValue<std::int64_t>(n.value);
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return TruncatedInteger(ReadValue<double>(n.value));
    default: return 0;
  }
}

inline double NumberValue(const TExprNode& n) {
  if (n.dataType == ftFloat || n.dataType == ftCurrency || n.dataType == ftDateTime)
    return ReadValue<double>(n.value);
  return static_cast<double>(IntegerValue(n));
}

inline bool BooleanValue(const TExprNode& n) { return ReadValue<std::uint16_t>(n.value) != 0; }

inline std::string_view TextValue(const TExprNode& n) {
  return TextOfValue(TValueView{n.value.data(), n.value.size()});
}

inline void SetBoolean(TExprNode& n, bool b) { WriteValue<std::uint16_t>(n.value, b ? 1 : 0); }

}  // namespace talcdb
