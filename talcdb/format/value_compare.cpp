/*
 * Orders two encoded field values by reducing both types to a kind and then picking the rule for
 * that pair: collation for texts, numeric order for numbers, milliseconds when a date-time is
 * involved, raw bytes for byte values. CompareValues is the entry for a single type: it turns its
 * flags into options and a character length, then delegates to CompareMixedValues. No state is
 * kept between calls.
 */
#include "talcdb/format/value_compare.h"

#include <cstring>

#include "talcdb/format/file_collation.h"

namespace talcdb {

namespace {

using TKind = TValueKind;

// Where long double has a 64-bit mantissa, it holds both a 64-bit integer and a double exactly, so
// a large integer is not rounded before it meets a float.
long double NumberOf(TValueView v, TFieldType type) {
  if (ValueKindOf(type) == TKind::kFloat) return ReadFloat64(v);
  return static_cast<long double>(ReadInteger(v, type));
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareBytes(TValueView a, TValueView b) {
  std::size_t n = a.size < b.size ? a.size : b.size;
  // memcmp must not get null pointers even for length zero, hence the guard. When the common bytes
  // tie, the shorter value comes first: "ab" and "abc" tie on 2 bytes, then 2 < 3 gives -1.
  int r = n == 0 ? 0 : std::memcmp(a.data, b.data, n);
  if (r != 0) return r < 0 ? -1 : 1;
  return Sign(a.size, b.size);
}

}  // namespace

std::optional<int> CompareMixedValues(TValueView left, TFieldType leftType, TValueView right,
                                      TFieldType rightType, TCompareOptions options,
                                      int compareLength, const TCollation& collation) {
  TKind lk = ValueKindOf(leftType);
  TKind rk = ValueKindOf(rightType);
  if (lk == TKind::kNone || rk == TKind::kNone) return std::nullopt;

  if (lk == TKind::kText && rk == TKind::kText) {
    std::string_view a = TextOfValue(left);
    std::string_view b = TextOfValue(right);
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
    if (lk == TKind::kInteger && rk == TKind::kInteger)
      return Sign(ReadInteger(left, leftType), ReadInteger(right, rightType));
    return Sign(NumberOf(left, leftType), NumberOf(right, rightType));
  }
  if (lk == TKind::kBoolean && rk == TKind::kBoolean)
    return Sign(ReadBoolean(left), ReadBoolean(right));
  if ((lk == TKind::kDate && rk == TKind::kDate) || (lk == TKind::kTime && rk == TKind::kTime))
    return Sign(ReadInteger(left, leftType), ReadInteger(right, rightType));
  // Two dates have already returned, so at least one side is a date-time here; day 10 becomes
  // 864000000 ms.
  bool lDay = lk == TKind::kDate || lk == TKind::kDateTime;
  bool rDay = rk == TKind::kDate || rk == TKind::kDateTime;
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
  // Other layouts keep length -1 and are compared whole even with partial set. Key "app" gives 3,
  // which cuts "apple" to "app", so the result is 0.
  if (partial && ValueLayoutOf(type) == TValueLayout::kText) {
    const std::string_view text = TextOfValue(key);
    length = static_cast<int>(CharacterCount(text, collation.Encoding()));
  }
  // Both sides have the same type, so the comparison always has a result.
  return CompareMixedValues(key, type, stored, type, options, length, collation).value_or(0);
}

}  // namespace talcdb
