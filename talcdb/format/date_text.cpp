/*
 * Converts day numbers and millisecond counts to fixed-width text and back. The date-time
 * functions split their value or text into a day and a time of day and leave each half to the date
 * and time functions. Input out of range or malformed gives nullopt, never an exception or a
 * corrected value.
 */
#include "talcdb/format/date_text.h"

#include <cmath>
#include <cstdio>

namespace talcdb {

std::optional<std::string> DateText(std::int64_t dayNumber) {
  if (dayNumber < 1 || dayNumber > DayNumberFromDate({9999, 12, 31})) return std::nullopt;
  TCivilDate d = DateFromDayNumber(dayNumber);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// 3723004 gives 3723 whole seconds, hence "01:02:03", or "01:02:03.004" with milliseconds.
std::optional<std::string> TimeText(std::int64_t milliseconds, bool withMilliseconds) {
  if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay) return std::nullopt;
  const std::int64_t seconds = milliseconds / 1000;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                              static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  if (withMilliseconds) {
    // Continues at n, over the terminating zero of the first part.
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%03d",
                  static_cast<int>(milliseconds % 1000));
  }
  return text;
}

std::optional<std::string> DateTimeText(double milliseconds, bool withMilliseconds) {
  // Tested before the conversion, because turning NaN or a value too large for the integer type
  // into an integer is undefined.
  if (!std::isfinite(milliseconds) || milliseconds < 0 || milliseconds > 1e15) return std::nullopt;
  // Rounding comes before the split into day and time, so a value rounded up to midnight moves to
  // the next day. 999.6 shows as 00:00:01.000 when rounded, but as 00:00:00 when cut.
  const auto ms = withMilliseconds ? static_cast<std::int64_t>(std::llround(milliseconds))
                                   : static_cast<std::int64_t>(std::floor(milliseconds));
  std::optional<std::string> date = DateText(ms / kMillisecondsPerDay);
  if (!date) return std::nullopt;
  return *date + " " + *TimeText(ms % kMillisecondsPerDay, withMilliseconds);
}

std::optional<std::int64_t> ParseDateText(std::string_view t) {
  // sscanf needs a terminating zero, which a string_view does not promise.
  const std::string text(t);
  int y, m, d, n = 0;
  // %n tells how far the scan came: "2024-1-123" has ten characters but stops after nine, so it is
  // refused.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) != 3 ||
      n != 10 || y < 1 || m < 1 || m > 12 || d < 1) {
    return std::nullopt;
  }
  const std::int64_t day = DayNumberFromDate({y, m, d});
  // Converting back catches days that the month lacks: 2023-02-29 returns as another date and is
  // refused.
  const TCivilDate back = DateFromDayNumber(day);
  if (back.year != y || back.month != m || back.day != d) return std::nullopt;
  return day;
}

std::optional<std::int64_t> ParseTimeText(std::string_view t) {
  int h, m, s, ms = 0, n = 0;
  const std::string text(t);
  // "hh:mm:ss" or "hh:mm:ss.zzz"; the milliseconds stay 0 in the first form.
  const bool read =
      (text.size() == 8 && std::sscanf(text.c_str(), "%2d:%2d:%2d%n", &h, &m, &s, &n) == 3) ||
      (text.size() == 12 &&
       std::sscanf(text.c_str(), "%2d:%2d:%2d.%3d%n", &h, &m, &s, &ms, &n) == 4);
  if (!read) return std::nullopt;
  if (n != static_cast<int>(text.size()) || h > 23 || m > 59 || s > 59 || h < 0 || m < 0 || s < 0 ||
      ms < 0) {
    return std::nullopt;
  }
  // 01:02:03.004 gives 62 minutes, 3723 seconds and then 3723004.
  return ((h * 60 + m) * 60 + s) * std::int64_t{1000} + ms;
}

std::optional<double> ParseDateTimeText(std::string_view text) {
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::optional<std::int64_t> day = ParseDateText(text.substr(0, space));
  if (!day) return std::nullopt;
  const std::optional<std::int64_t> ms = ParseTimeText(text.substr(space + 1));
  if (!ms) return std::nullopt;
  // Up to the year 9999 the sum stays below 2^53, so the double holds it exactly.
  return static_cast<double>(*day * kMillisecondsPerDay + *ms);
}

}  // namespace talcdb
