// TFilterLocale: the parts of the user's locale that the filter language
// reads: the date and time forms that decide a date-time literal when the
// fixed month/day/year and ISO forms do not. The decimal separator of
// number literals and of the milliseconds of time literals is '.' in every
// locale the environment names; tests may set another by hand.
//
// UserFilterLocale() reads them once from the environment (LC_ALL, LC_NUMERIC,
// LC_TIME, LANG) through a locale object of its own, so the process-wide C
// locale is never changed. Tests build a TFilterLocale by hand.
#pragma once

#include <string>

namespace talcdb {

enum class TDateOrder { kMonthDayYear, kDayMonthYear, kYearMonthDay };

struct TFilterLocale {
  char decimalSeparator = '.';
  char dateSeparator = '/';
  TDateOrder dateOrder = TDateOrder::kMonthDayYear;
  char timeSeparator = ':';
  std::string timeAM = "AM";
  std::string timePM = "PM";
};

// The locale of the environment; the defaults above when it names none or
// one that the system does not know.
const TFilterLocale& UserFilterLocale();

// The date order and separator of a strftime date form such as "%d.%m.%Y";
// false when the form is not three numeric fields.
bool ReadDateForm(const std::string& form, TDateOrder& order, char& separator);

}  // namespace talcdb
