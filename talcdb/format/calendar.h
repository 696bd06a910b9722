// The calendar of stored date and time values.
//
// Day numbers count 0001-01-01 of the proleptic Gregorian calendar as day 1,
// so 1899-12-30 is day 693594; times are milliseconds since midnight; a
// date-time is day number x 86400000 + milliseconds. The arithmetic is
// std::chrono's civil calendar, for the years it holds (-32767 to 32767).
#pragma once

#include <cstdint>

namespace talcdb {

inline constexpr std::int64_t kMillisecondsPerDay = 86400000;
inline constexpr std::int64_t kDayOf18991230 = 693594;

struct TCivilDate {
  int year = 1;
  int month = 1;
  int day = 1;
};

// Whether the date exists and lies in the years 1 to 9999.
bool IsValidCivilDate(const TCivilDate& date);

// A day past the end of its month (up to the 31st) runs into the next month.
std::int64_t DayNumberFromDate(const TCivilDate& date);
TCivilDate DateFromDayNumber(std::int64_t dayNumber);

}  // namespace talcdb
