/*
 * Converts between civil dates and day numbers by shifting std::chrono's day count, so that
 * 0001-01-01 becomes day 1.
 */
#include "talcdb/format/calendar.h"

#include <chrono>

namespace talcdb {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Day 1 is 0001-01-01; std::chrono counts from 1970-01-01.
constexpr std::int64_t kDayOneFromEpoch =
    sys_days{std::chrono::year{1} / std::chrono::January / 1}.time_since_epoch().count();

year_month_day ToChrono(const TCivilDate& date) {
  return {std::chrono::year{date.year}, std::chrono::month{static_cast<unsigned>(date.month)},
          std::chrono::day{static_cast<unsigned>(date.day)}};
}

}  // namespace

bool IsValidCivilDate(const TCivilDate& date) {
  // The year needs its own check, because ok() also accepts years such as 0 and 10000.
  return date.year >= 1 && date.year <= 9999 && ToChrono(date).ok();
}

std::int64_t DayNumberFromDate(const TCivilDate& date) {
  // The + 1 makes the first day 1 rather than 0; DateFromDayNumber takes it off again, so the two
  // must change together.
  return sys_days{ToChrono(date)}.time_since_epoch().count() - kDayOneFromEpoch + 1;
}

TCivilDate DateFromDayNumber(std::int64_t dayNumber) {
  const year_month_day ymd{sys_days{std::chrono::days{dayNumber - 1 + kDayOneFromEpoch}}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace talcdb
