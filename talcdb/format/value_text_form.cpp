/*
 * Converts field values to text and back, choosing the conversion by the kind and layout that the
 * type's codec reports. ValueText reads the value through the codec and formats it, while
 * ParseValueText checks the whole text first and writes the output only once a value is certain.
 * ValueTextFormName covers the same kinds as ParseValueText, so a kind added to one switch belongs
 * in the other too.
 */
#include "talcdb/format/value_text_form.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "talcdb/format/date_text.h"

namespace talcdb {

namespace {

// The general float format: shortest of 15 significant digits, no trailing zeros.
std::string DisplayFloat(double value) {
  // The longest result has 22 characters (sign, 15 digits, point, E+308), so it fits with its
  // terminator. 0.1 + 0.2 shows as 0.3 here, but as 0.30000000000000004 in ExactFloat.
  char text[32];
  std::snprintf(text, sizeof text, "%.15G", value);
  return text;
}

// The shortest decimal that reads back to the same double.
std::string ExactFloat(double value) {
  // to_chars writes no terminating zero, so the string's end has to come from r.ptr.
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// The integer range of a layout.
bool InRange(TValueLayout layout, std::int64_t n) {
  switch (layout) {
    case TValueLayout::kInt16:
      return n >= std::numeric_limits<std::int16_t>::min() &&
             n <= std::numeric_limits<std::int16_t>::max();
    case TValueLayout::kUInt16:
      return n >= 0 && n <= std::numeric_limits<std::uint16_t>::max();
    case TValueLayout::kInt32:
      return n >= std::numeric_limits<std::int32_t>::min() &&
             n <= std::numeric_limits<std::int32_t>::max();
    // Wider layouts need no check, since from_chars has already rejected what overflows 64 bits.
    default:
      return true;
  }
}

std::optional<std::int64_t> ParseInteger(std::string_view text, TValueLayout layout) {
  std::int64_t n = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, n);
  // from_chars stops at the first character it can't use, so p != end is what rejects "12x".
  // "70000" parses, but InRange refuses it for kInt16.
  if (ec != std::errc() || p != end || text.empty() || !InRange(layout, n)) return std::nullopt;
  return n;
}

std::optional<double> ParseFloat(std::string_view text) {
  double d = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, d);
  // from_chars accepts "inf" and "nan" as numbers; isfinite keeps them out of the stored value.
  if (ec != std::errc() || p != end || text.empty() || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

std::string ValueText(int type, TValueView v, TValueTextForm form) {
  const bool exact = form == TValueTextForm::kExact;
  const TValueCodec& codec = ValueCodecOf(type);
  // Layout is tested before kind because the switch below has no text case; a blob yields an empty
  // string whatever its kind.
  if (codec.layout == TValueLayout::kText) return std::string(TextOfValue(v));
  if (codec.layout == TValueLayout::kBlob) return {};
  switch (codec.kind) {
    case TValueKind::kInteger:
      return std::to_string(ReadInteger(v, type));
    case TValueKind::kBoolean:
      return ReadBoolean(v) ? "True" : "False";
    case TValueKind::kFloat:
      return exact ? ExactFloat(ReadFloat64(v)) : DisplayFloat(ReadFloat64(v));
    case TValueKind::kDate:
      return DateText(ReadInteger(v, type)).value_or("");
    case TValueKind::kTime:
      return TimeText(ReadInteger(v, type), exact).value_or("");
    case TValueKind::kDateTime:
      return DateTimeText(ReadFloat64(v), exact).value_or("");
    default:
      return {};
  }
}

bool ParseValueText(int type, std::string_view text, void* out) {
  const TValueCodec& codec = ValueCodecOf(type);
  switch (codec.kind) {
    case TValueKind::kInteger: {
      const std::optional<std::int64_t> n = ParseInteger(text, codec.layout);
      if (n) WriteInteger(type, *n, out);
      return n.has_value();
    }
    case TValueKind::kBoolean:
      // The match is exact, so "true" or "1" is refused.
      if (text != "True" && text != "False") return false;
      WriteBoolean(text == "True", out);
      return true;
    case TValueKind::kFloat: {
      const std::optional<double> d = ParseFloat(text);
      if (d) WriteFloat64(*d, out);
      return d.has_value();
    }
    case TValueKind::kDate: {
      // The 0 becomes an optional that holds a value, so an empty text succeeds and writes day
      // zero, the reverse of ValueText giving empty text for it.
      const std::optional<std::int64_t> day = text.empty() ? 0 : ParseDateText(text);
      if (day) WriteInteger(type, *day, out);
      return day.has_value();
    }
    case TValueKind::kTime: {
      // Unlike dates and date-times, an empty text has no shortcut here and is left to
      // ParseTimeText to judge.
      const std::optional<std::int64_t> ms = ParseTimeText(text);
      if (ms) WriteInteger(type, *ms, out);
      return ms.has_value();
    }
    case TValueKind::kDateTime: {
      const std::optional<double> ms = text.empty() ? 0.0 : ParseDateTimeText(text);
      if (ms) WriteFloat64(*ms, out);
      return ms.has_value();
    }
    default:
      return false;
  }
}

const char* ValueTextFormName(int type) {
  switch (ValueKindOf(type)) {
    case TValueKind::kInteger:
      // Integers are named by type rather than by a shared phrase, because the accepted range
      // differs between them.
      return FieldTypeName(type);
    case TValueKind::kBoolean:
      return "True or False";
    case TValueKind::kFloat:
      return "a decimal number";
    case TValueKind::kDate:
      return "a date YYYY-MM-DD";
    case TValueKind::kTime:
      return "a time HH:MM:SS.mmm";
    case TValueKind::kDateTime:
      return "a date and time YYYY-MM-DD HH:MM:SS.mmm";
    default:
      return nullptr;
  }
}

}  // namespace talcdb
