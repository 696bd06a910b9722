// Text forms of the stored date and time values (talcdb/format/calendar.h
// counts them): "YYYY-MM-DD", "HH:MM:SS" and "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "talcdb/format/calendar.h"

namespace talcdb {

// Empty when the value lies outside the years 1 to 9999.
std::optional<std::string> DateText(std::int64_t dayNumber);
// Empty when the value is not within one day.
std::optional<std::string> TimeText(std::int64_t milliseconds);
std::optional<std::string> DateTimeText(double milliseconds);

}  // namespace talcdb
