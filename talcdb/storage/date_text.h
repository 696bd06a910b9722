// Calendar arithmetic and text forms of the stored date and time values.
//
// Day numbers count 0001-01-01 (proleptic Gregorian) as day 1, so 1899-12-30
// is day 693594; times are milliseconds since midnight; a date-time is
// day number x 86400000 + milliseconds. Text forms are "YYYY-MM-DD",
// "HH:MM:SS" and "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talcdb {

struct TCivilDate {
  int year = 1;
  int month = 1;
  int day = 1;
};

std::int64_t DayNumberFromDate(const TCivilDate& date);
TCivilDate DateFromDayNumber(std::int64_t dayNumber);

// Empty when the value lies outside the years 1 to 9999.
std::optional<std::string> DateText(std::int64_t dayNumber);
// Empty when the value is not within one day.
std::optional<std::string> TimeText(std::int64_t milliseconds);
std::optional<std::string> DateTimeText(double milliseconds);

}  // namespace talcdb
