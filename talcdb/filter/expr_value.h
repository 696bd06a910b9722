// Reading and writing a node's value buffer, and the type classes of the
// filter language's type rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "talcdb/filter/expr_node.h"
#include "talcdb/format/value_compare.h"

namespace talcdb {

inline bool IsIntegerClass(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc;
}
inline bool IsNumericType(TFieldType t) {
  const TValueKind k = ValueKindOf(t);
  return k == TValueKind::kInteger || k == TValueKind::kFloat;
}
// Texts and every blob type.
inline bool IsStringLikeType(TFieldType t) {
  const TValueLayout l = ValueLayoutOf(t);
  return l == TValueLayout::kText || l == TValueLayout::kBlob;
}
inline bool IsDateTimeType(TFieldType t) {
  const TValueKind k = ValueKindOf(t);
  return k == TValueKind::kDate || k == TValueKind::kTime || k == TValueKind::kDateTime;
}

// The type a value compares as: texts as texts whatever string-like type
// holds them (a blob field's value is its content as text).
inline TFieldType CompareClass(TFieldType t) { return IsStringLikeType(t) ? ftString : t; }

// A node's value as the value codec reads it (talcdb/format/value_codec.h).
inline TValueView ValueOf(const TExprNode& n) { return {n.value.data(), n.value.size()}; }
inline double FloatValue(const TExprNode& n) { return ReadFloat64(ValueOf(n)); }

// Replaces a node's value by the value of an integer or float layout.
inline void SetInteger(TExprNode& n, TFieldType type, std::int64_t v) {
  n.value.resize(LayoutWidth(ValueLayoutOf(type)));
  WriteInteger(type, v, n.value.data());
}
inline void SetFloat(TExprNode& n, double v) {
  n.value.resize(sizeof v);
  WriteFloat64(v, n.value.data());
}

// A double truncated to a 64-bit integer; 0 when it has no such value
// (infinite, not a number, or out of range).
inline std::int64_t TruncatedInteger(double d) {
  if (!(d > -9.2e18 && d < 9.2e18)) return 0;
  return static_cast<std::int64_t>(d);
}

// Integer, date and time values as a 64-bit integer, floats and date-times
// truncated; the rest as 0.
inline std::int64_t IntegerValue(const TExprNode& n) {
  switch (ValueKindOf(n.dataType)) {
    case TValueKind::kInteger:
    case TValueKind::kDate:
    case TValueKind::kTime:
      return ReadInteger(ValueOf(n), n.dataType);
    case TValueKind::kFloat:
    case TValueKind::kDateTime:
      return TruncatedInteger(FloatValue(n));
    default:
      return 0;
  }
}

inline double NumberValue(const TExprNode& n) {
  if (ValueLayoutOf(n.dataType) == TValueLayout::kFloat64) return FloatValue(n);
  return static_cast<double>(IntegerValue(n));
}

inline bool BooleanValue(const TExprNode& n) { return ReadBoolean(ValueOf(n)); }

inline std::string_view TextValue(const TExprNode& n) { return TextOfValue(ValueOf(n)); }

inline void SetBoolean(TExprNode& n, bool b) {
  n.value.resize(2);
  WriteBoolean(b, n.value.data());
}

}  // namespace talcdb
