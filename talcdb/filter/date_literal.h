// Date and time literals of the filter language, as the stored values count
// them (talcdb/format/calendar.h).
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
#include "talcdb/format/calendar.h"

namespace talcdb {

// A one- or two-digit year placed in the 50-year window around currentYear.
int WindowedYear(int year, int currentYear);

// The literal as a date-time millisecond count: a date, a date followed by
// a time (text after the time is ignored), or a time alone (on 1899-12-30).
// Empty when the text is none of these.
std::optional<double> ReadDateTimeLiteral(std::string_view text, const TFilterLocale& locale,
                                          int currentYear);

}  // namespace talcdb
