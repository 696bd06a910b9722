// Text forms of the stored date and time values (talcdb/format/calendar.h
// counts them): "YYYY-MM-DD", "HH:MM:SS" or "HH:MM:SS.mmm", and a date-time
// as the date, a space and the time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "talcdb/format/calendar.h"

namespace talcdb {

// Empty when the value lies outside the years 1 to 9999.
std::optional<std::string> DateText(std::int64_t dayNumber);
// Empty when the value is not within one day. Whole seconds unless
// withMilliseconds, which adds ".mmm".
std::optional<std::string> TimeText(std::int64_t milliseconds, bool withMilliseconds = false);
// Empty for a value not finite, negative or past the year 9999. The
// milliseconds are cut to whole ones, or with withMilliseconds rounded and
// shown.
std::optional<std::string> DateTimeText(double milliseconds, bool withMilliseconds = false);

// The inverses of the forms above, exactly as they write (the time with or
// without ".mmm"); empty when the text is malformed or no date or time.
std::optional<std::int64_t> ParseDateText(std::string_view text);
std::optional<std::int64_t> ParseTimeText(std::string_view text);
std::optional<double> ParseDateTimeText(std::string_view text);

}  // namespace talcdb
