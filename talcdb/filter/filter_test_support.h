// A parser over a fixed test record, with a pinned locale and clock.
#pragma once

#include <memory>

#include "talcdb/filter/filter_parser.h"
#include "talcdb/filter/test_record.h"

namespace talcdb::testing {

// 2026-12-15 09:45:00 local time.
inline double FixedNow() { return DateTime(2026, 12, 15, 9, 45, 0); }

inline TFilterLocale DotLocale() { return TFilterLocale{}; }

inline TFilterLocale CommaLocale() {
  TFilterLocale l;
  l.decimalSeparator = ',';
  l.dateSeparator = '.';
  l.dateOrder = TDateOrder::kDayMonthYear;
  return l;
}

// Name 'abcdef', N 5, S 2 (smallint), W 7 (word), L 10^12, Price 2.5,
// Cur 1.25, Active true, D 2020-03-15, T 10:30:15.250,
// DT 2020-03-15 10:30:15, Memo (memo), Pad ' x ', Raw (bytes).
inline TTestRecord SampleRecord() {
  TTestRecord r;
  r.AddText("Name", ftString, "abcdef")
      .Add<std::int32_t>("N", ftInteger, 5)
      .Add<std::int16_t>("S", ftSmallint, 2)
      .Add<std::uint16_t>("W", ftWord, 7)
      .Add<std::int64_t>("L", ftLargeint, 1000000000000LL)
      .Add<double>("Price", ftFloat, 2.5)
      .Add<double>("Cur", ftCurrency, 1.25)
      .Add<std::uint16_t>("Active", ftBoolean, 1)
      .Add<std::int32_t>("D", ftDate, Day(2020, 3, 15))
      .Add<std::int32_t>("T", ftTime, Ms(10, 30, 15, 250))
      .Add<double>("DT", ftDateTime, DateTime(2020, 3, 15, 10, 30, 15))
      .AddText("Memo", ftMemo, "It's a long memo")
      .AddText("Pad", ftString, " x ")
      .AddText("Raw", ftBytes, "zz");
  return r;
}

struct TParserFixture {
  explicit TParserFixture(TFilterLocale locale = DotLocale()) : parser(record) {
    parser.SetLocale(locale);
    parser.SetClock(FixedNow);
  }
  bool Accepts(const std::string& text, TFilterOptions options = {}) {
    parser.Parse(text);
    return parser.Evaluate(options);
  }
  TTestRecord record = SampleRecord();
  TFilterParser parser;
};

}  // namespace talcdb::testing
