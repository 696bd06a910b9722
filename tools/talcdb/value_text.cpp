#include "tools/talcdb/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/storage/date_text.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {


[[noreturn]] void Refuse(const TFieldEntry& field, std::string_view text, const std::string& why) {
  throw TToolError("value '" + Escape(text) + "' does not fit field '" + field.name + "' (" +
                   why + ")");
}

template <class T>
void Put(std::vector<std::uint8_t>& out, T value) {
  out.resize(sizeof value);
  for (std::size_t i = 0; i < sizeof value; ++i) {
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  }
}

template <class T>
T Get(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return static_cast<T>(v);
}

double GetDouble(const std::uint8_t* p) {
  const std::uint64_t bits = Get<std::uint64_t>(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::vector<std::uint8_t> DoubleBytes(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof d);
  std::vector<std::uint8_t> out;
  Put(out, bits);
  return out;
}

bool ParseInteger(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& out) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty() && out >= low && out <= high;
}

std::string TimeOfDay(std::int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                static_cast<int>(ms % 1000));
  return text;
}

// "HH:MM:SS" or "HH:MM:SS.mmm" to milliseconds; -1 when malformed.
std::int64_t ParseTime(std::string_view t) {
  int h, m, s, ms = 0, n = 0;
  const std::string text(t);
  if (text.size() == 8 && std::sscanf(text.c_str(), "%2d:%2d:%2d%n", &h, &m, &s, &n) == 3) {
  } else if (text.size() == 12 &&
             std::sscanf(text.c_str(), "%2d:%2d:%2d.%3d%n", &h, &m, &s, &ms, &n) == 4) {
  } else {
    return -1;
  }
  if (n != static_cast<int>(text.size()) || h > 23 || m > 59 || s > 59 || h < 0 || m < 0 ||
      s < 0 || ms < 0) {
    return -1;
  }
  return ((h * 60 + m) * 60 + s) * std::int64_t{1000} + ms;
}

// "YYYY-MM-DD" to a day number; 0 when malformed.
std::int64_t ParseDate(std::string_view t) {
  const std::string text(t);
  int y, m, d, n = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) != 3 ||
      n != 10 || y < 1 || m < 1 || m > 12 || d < 1) {
    return 0;
  }
  const std::int64_t day = DayNumberFromDate({y, m, d});
  const TCivilDate back = DateFromDayNumber(day);
  return back.year == y && back.month == m && back.day == d ? day : 0;
}

std::string HexOf(const std::uint8_t* bytes, std::size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const char next = i + 1 < text.size() ? text[++i] : '\0';
    switch (next) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default:
        throw TToolError("'" + std::string(text) +
                         "' has a backslash that is not one of \\\\ \\t \\r \\n");
    }
  }
  return out;
}

bool IsMemoType(int type) { return type == ftMemo || type == ftFmtMemo || type == ftOraClob; }

std::string FormatValue(const TFieldEntry& field, const std::uint8_t* p, std::size_t size,
                        TTextEncoding encoding) {
  if (IsBlobType(field.type)) {
    return IsMemoType(field.type)
               ? StoredToUtf8(std::string_view(reinterpret_cast<const char*>(p), size), encoding)
               : HexOf(p, size);
  }
  switch (field.type) {
    case ftString:
    case ftFixedChar:
      return StoredToUtf8(GetText(p, static_cast<int>(size)), encoding);
    case ftSmallint: return std::to_string(Get<std::int16_t>(p));
    case ftWord: return std::to_string(Get<std::uint16_t>(p));
    case ftBoolean: return Get<std::uint16_t>(p) != 0 ? "True" : "False";
    case ftInteger:
    case ftAutoInc: return std::to_string(GetInt32(p));
    case ftLargeint: return std::to_string(Get<std::int64_t>(p));
    case ftFloat:
    case ftCurrency: {
      char text[64];
      const auto r = std::to_chars(text, text + sizeof text, GetDouble(p));
      return std::string(text, r.ptr);
    }
    case ftDate: {
      const std::int32_t day = GetInt32(p);
      return day == 0 ? "" : DateText(day).value_or("");
    }
    case ftTime: {
      const std::int32_t ms = GetInt32(p);
      return ms >= 0 && ms < kMillisecondsPerDay ? TimeOfDay(ms) : "";
    }
    case ftDateTime: {
      const double total = GetDouble(p);
      if (total == 0 || !std::isfinite(total)) return "";
      const auto ms = static_cast<std::int64_t>(std::llround(total));
      const std::optional<std::string> date = DateText(ms / kMillisecondsPerDay);
      return date ? *date + " " + TimeOfDay(ms % kMillisecondsPerDay) : "";
    }
    default:
      return "";
  }
}

std::vector<std::uint8_t> ParseValue(const TFieldEntry& field, std::string_view text,
                                     TTextEncoding encoding) {
  std::vector<std::uint8_t> out;
  std::int64_t n = 0;
  std::string stored;
  const std::string_view given = text;  // as the user wrote it, for messages
  const bool textual =
      field.type == ftString || field.type == ftFixedChar || IsMemoType(field.type);
  if (textual) {
    if (!Utf8ToStored(text, encoding, stored))
      Refuse(field, text, std::string("UTF-8 text that ") + TextEncodingName(encoding) + " can hold");
    text = stored;
  }
  if (IsBlobType(field.type)) {
    if (IsMemoType(field.type)) return std::vector<std::uint8_t>(text.begin(), text.end());
    if (text.size() % 2 != 0) Refuse(field, text, "hexadecimal bytes");
    for (std::size_t i = 0; i < text.size(); i += 2) {
      std::uint8_t byte = 0;
      const auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
      if (ec != std::errc() || p != text.data() + i + 2) Refuse(field, text, "hexadecimal bytes");
      out.push_back(byte);
    }
    return out;
  }
  switch (field.type) {
    case ftString:
    case ftFixedChar:
      if (text.size() > static_cast<std::size_t>(field.size)) {
        Refuse(field, given,
               "at most " + std::to_string(field.size) +
                   (encoding == TTextEncoding::kUtf8 ? " bytes of UTF-8" : " characters"));
      }
      if (text.find('\0') != std::string_view::npos) Refuse(field, given, "a zero byte");
      out.assign(static_cast<std::size_t>(field.size) + 1, 0);
      std::memcpy(out.data(), text.data(), text.size());
      return out;
    case ftSmallint:
      if (!ParseInteger(text, INT16_MIN, INT16_MAX, n)) Refuse(field, text, "Smallint");
      Put(out, static_cast<std::int16_t>(n));
      return out;
    case ftWord:
      if (!ParseInteger(text, 0, UINT16_MAX, n)) Refuse(field, text, "Word");
      Put(out, static_cast<std::uint16_t>(n));
      return out;
    case ftInteger:
    case ftAutoInc:
      if (field.type == ftAutoInc && text.empty()) text = "0";  // assigned from the counter
      if (!ParseInteger(text, INT32_MIN, INT32_MAX, n)) Refuse(field, text, FieldTypeName(field.type));
      Put(out, static_cast<std::int32_t>(n));
      return out;
    case ftLargeint:
      if (!ParseInteger(text, INT64_MIN, INT64_MAX, n)) Refuse(field, text, "Largeint");
      Put(out, n);
      return out;
    case ftBoolean:
      if (text != "True" && text != "False") Refuse(field, text, "True or False");
      Put(out, static_cast<std::uint16_t>(text == "True" ? 1 : 0));
      return out;
    case ftFloat:
    case ftCurrency: {
      double d = 0;
      const char* end = text.data() + text.size();
      const auto [p, ec] = std::from_chars(text.data(), end, d);
      if (ec != std::errc() || p != end || text.empty() || !std::isfinite(d)) {
        Refuse(field, text, "a decimal number");
      }
      return DoubleBytes(d);
    }
    case ftDate: {
      const std::int64_t day = text.empty() ? 0 : ParseDate(text);
      if (!text.empty() && day == 0) Refuse(field, text, "a date YYYY-MM-DD");
      Put(out, static_cast<std::int32_t>(day));
      return out;
    }
    case ftTime: {
      const std::int64_t ms = ParseTime(text);
      if (ms < 0) Refuse(field, text, "a time HH:MM:SS.mmm");
      Put(out, static_cast<std::int32_t>(ms));
      return out;
    }
    case ftDateTime: {
      if (text.empty()) return DoubleBytes(0);
      const std::size_t space = text.find(' ');
      const std::int64_t day = space == std::string_view::npos ? 0 : ParseDate(text.substr(0, space));
      const std::int64_t ms = day == 0 ? -1 : ParseTime(text.substr(space + 1));
      if (ms < 0) Refuse(field, text, "a date and time YYYY-MM-DD HH:MM:SS.mmm");
      return DoubleBytes(static_cast<double>(day * kMillisecondsPerDay + ms));
    }
    default:
      Refuse(field, text, "a type the tool cannot write");
  }
}

}  // namespace talcdb::tool
