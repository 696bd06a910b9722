/*
 * Checks the calendar's day numbers, the two-digit year window, the literal reader and the parsing
 * of locale date patterns. Most tests run a table of cases through one function and print the
 * input on failure. The current year is passed in as a fixed number, so results don't depend on
 * the day the tests run.
 */
#include "talcdb/filter/date_literal.h"

#include <gtest/gtest.h>

#include "talcdb/filter/test_record.h"

namespace talcdb {
namespace {

using testing::DateTime;

TEST(DateLiteral, DayNumbersRoundTrip) {
  EXPECT_EQ(DayNumberFromDate({1, 1, 1}), 1);
  EXPECT_EQ(DayNumberFromDate({1899, 12, 30}), kDayOf18991230);
  // Steps of 997 days sample the calendar in a few thousand rounds, landing on varied months and
  // leap years. ASSERT ends the test at the first bad day instead of reporting thousands.
  for (std::int64_t day = 1; day < DayNumberFromDate({9999, 12, 31}); day += 997) {
    TCivilDate c = DateFromDayNumber(day);
    ASSERT_TRUE(IsValidCivilDate(c)) << day;
    ASSERT_EQ(DayNumberFromDate(c), day);
  }
  // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 is divisible by 400
  // and has one.
  EXPECT_FALSE(IsValidCivilDate({2023, 2, 29}));
  EXPECT_TRUE(IsValidCivilDate({2000, 2, 29}));
  EXPECT_FALSE(IsValidCivilDate({1900, 2, 29}));
}

TEST(DateLiteral, TwoDigitYearWindow) {
  // The cases sit on both sides of the window's start, current year minus 50. For 2026 that is
  // 1976: 76 stays 1976, while 75 first becomes 1975, falls below it and moves to 2075.
  struct {
    int year, current, expected;
  } cases[] = {{25, 2026, 2025}, {76, 2026, 1976}, {75, 2026, 2075}, {0, 2026, 2000},
               {99, 2026, 1999}, {49, 2000, 2049}, {50, 2000, 1950}};
  for (const auto& c : cases) EXPECT_EQ(WindowedYear(c.year, c.current), c.expected) << c.year;
}

TEST(DateLiteral, FixedAndLocaleForms) {
  TFilterLocale german;
  german.decimalSeparator = ',';
  german.dateSeparator = '.';
  german.dateOrder = TDateOrder::kDayMonthYear;
  TFilterLocale us;
  // Digits after the decimal separator are a whole count of milliseconds, so "09.5" is 9 seconds
  // and 5 ms. "15.03." fails because its last separator has no number after it and is left unread.
  struct {
    const char* text;
    const TFilterLocale* locale;
    double expected;  // -1: no literal
  } cases[] = {
      {"3/15/2020", &us, DateTime(2020, 3, 15)},
      {" 3 /15/ 2020 ", &us, DateTime(2020, 3, 15)},
      {"3/15/20", &us, DateTime(2020, 3, 15)},
      {"3/15/0020", &us, DateTime(20, 3, 15)},  // four digits are taken as they are
      {"2/30/2020", &us, -1},
      {"13/1/2020", &us, -1},
      {"3/15", &us, DateTime(2026, 3, 15)},  // the locale form takes the current year
      {"3/15/2020 7:05", &us, DateTime(2020, 3, 15, 7, 5)},
      {"3/15/2020 7:05:09.5 pm", &us, DateTime(2020, 3, 15, 19, 5, 9, 5)},
      {"3/15/2020 12 AM", &us, DateTime(2020, 3, 15, 0)},
      {"3/15/2020 12 PM", &us, DateTime(2020, 3, 15, 12)},
      {"3/15/2020 13 PM", &us, -1},
      {"PM 1:00", &us, DateTime(1899, 12, 30, 13)},
      {"23:59:59.999", &us, DateTime(1899, 12, 30, 23, 59, 59, 999)},
      {"24:00", &us, -1},
      {"10:60", &us, -1},
      {"10:30 x", &us, -1},
      {"abc", &us, -1},
      {"", &us, -1},
      {"15.03.2020", &german, DateTime(2020, 3, 15)},
      {"15.03.", &german, -1},
      {"15.03", &german, DateTime(2026, 3, 15)},  // the current year
      {"15.03.2020 10:30:15,5", &german, DateTime(2020, 3, 15, 10, 30, 15, 5)},
      {"15.03.2020 10:30 junk", &german, -1},
      {"15.03.2020", &us, -1},
      // ISO dates as dump writes them, in any locale; a year of four digits.
      {"2020-03-15", &us, DateTime(2020, 3, 15)},
      {" 2020-3-5 ", &german, DateTime(2020, 3, 5)},
      {"2020-03-15 10:30:15.500", &german, DateTime(2020, 3, 15, 10, 30, 15, 500)},
      {"0020-03-15", &us, DateTime(20, 3, 15)},
      {"2020-02-30", &us, -1},
      {"2020-03", &us, -1},
      {"2020-03-15 junk", &us, -1},
      {"20-03-15", &us, -1},
  };
  for (const auto& c : cases) {
    std::optional<double> v = ReadDateTimeLiteral(c.text, *c.locale, 2026);
    // -1 can mark failure because day numbers start at 1 for 1 January of year 1, so no expected
    // value here is negative.
    if (c.expected < 0) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      // Must stop the test when empty, as the next line dereferences the optional.
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(*v, c.expected) << c.text;
    }
  }
}

TEST(DateLiteral, LocaleDateForms) {
  struct {
    const char* form;
    bool read;
    TDateOrder order;
    char separator;
  } cases[] = {
      {"%m/%d/%y", true, TDateOrder::kMonthDayYear, '/'},
      {"%d.%m.%Y", true, TDateOrder::kDayMonthYear, '.'},
      {"%Y-%m-%d", true, TDateOrder::kYearMonthDay, '-'},
      {"%e/%m/%Ey", true, TDateOrder::kDayMonthYear, '/'},
      {"%F", false, TDateOrder::kMonthDayYear, '/'},
      {"%d %B %Y", false, TDateOrder::kMonthDayYear, '/'},
  };
  for (const auto& c : cases) {
    // Set anew for each case, so that a result left by an earlier pattern can't make a later one
    // pass.
    TDateOrder order = TDateOrder::kMonthDayYear;
    char separator = '/';
    EXPECT_EQ(ReadDateForm(c.form, order, separator), c.read) << c.form;
    // For rejected patterns only the return value is checked; the order and separator in those
    // rows are fillers.
    if (c.read) {
      EXPECT_EQ(order, c.order) << c.form;
      EXPECT_EQ(separator, c.separator) << c.form;
    }
  }
}

}  // namespace
}  // namespace talcdb
