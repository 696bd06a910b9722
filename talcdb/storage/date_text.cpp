#include "talcdb/storage/date_text.h"

#include <cmath>
#include <cstdio>

namespace talcdb {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a civil date (the well-known era algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Computed at compile time, so callers during static initialisation see it too.
constexpr std::int64_t kDayOneEpochDays = DaysFromCivil(1, 1, 1);

}  // namespace

std::int64_t DayNumberFromDate(const TCivilDate& date) {
  return DaysFromCivil(date.year, date.month, date.day) - kDayOneEpochDays + 1;
}

TCivilDate DateFromDayNumber(std::int64_t dayNumber) {
  std::int64_t z = dayNumber - 1 + kDayOneEpochDays + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  TCivilDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2));
  return date;
}

std::optional<std::string> DateText(std::int64_t dayNumber) {
  if (dayNumber < 1 || dayNumber > DayNumberFromDate({9999, 12, 31})) return std::nullopt;
  TCivilDate d = DateFromDayNumber(dayNumber);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

std::optional<std::string> TimeText(std::int64_t milliseconds) {
  if (milliseconds < 0 || milliseconds >= kMsPerDay) return std::nullopt;
  const std::int64_t seconds = milliseconds / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::optional<std::string> DateTimeText(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds < 0 || milliseconds > 1e15) return std::nullopt;
  const auto ms = static_cast<std::int64_t>(std::floor(milliseconds));
  std::optional<std::string> date = DateText(ms / kMsPerDay);
  if (!date) return std::nullopt;
  return *date + " " + *TimeText(ms % kMsPerDay);
}

}  // namespace talcdb
