// Date and time literals of the filter language, and the calendar arithmetic
// of the stored date and time values.
//
// Day numbers count 0001-01-01 (proleptic Gregorian) as day 1, so
// 1899-12-30 is day 693594; times are milliseconds since midnight; a
// date-time is day number x 86400000 + milliseconds.
//
// A literal is read first in the fixed forms month/day/year and
// hour[:minute[:second[<decimal separator>milliseconds]]] with an optional
// AM/PM marker, then in the ISO form year-month-day (a four-digit year,
// optionally followed by a time, as `talcdb dump` writes dates), and when
// those fail in the forms of the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "talcdb/filter/filter_locale.h"

namespace talcdb {

inline constexpr std::int64_t kMillisecondsPerDay = 86400000;
inline constexpr std::int64_t kDayOf18991230 = 693594;

struct TCivilDay {
  int year = 1;
  int month = 1;
  int day = 1;
};

bool IsValidCivilDay(int year, int month, int day);
std::int64_t DayNumberOf(int year, int month, int day);
TCivilDay CivilDayOf(std::int64_t dayNumber);

// A one- or two-digit year placed in the 50-year window around currentYear.
int WindowedYear(int year, int currentYear);

// The literal as a date-time millisecond count: a date, a date followed by
// a time (text after the time is ignored), or a time alone (on 1899-12-30).
// Empty when the text is none of these.
std::optional<double> ReadDateTimeLiteral(std::string_view text, const TFilterLocale& locale,
                                          int currentYear);

}  // namespace talcdb
