/*
 * Turns day and millisecond counts into fixed-width text, giving no value for input out of range.
 * The combined form splits one count into day and time of day and hands each part on.
 */
#include "talcdb/storage/date_text.h"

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

std::optional<std::string> TimeText(std::int64_t milliseconds) {
  if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay) return std::nullopt;
  const std::int64_t seconds = milliseconds / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::optional<std::string> DateTimeText(double milliseconds) {
  // Must precede the cast: converting a NaN or an oversized double to an integer is undefined.
  if (!std::isfinite(milliseconds) || milliseconds < 0 || milliseconds > 1e15) return std::nullopt;
  const auto ms = static_cast<std::int64_t>(std::floor(milliseconds));
  std::optional<std::string> date = DateText(ms / kMillisecondsPerDay);
  if (!date) return std::nullopt;
  // The remainder of a non-negative count lies within one day, so TimeText has a value here.
  return *date + " " + *TimeText(ms % kMillisecondsPerDay);
}

}  // namespace talcdb
