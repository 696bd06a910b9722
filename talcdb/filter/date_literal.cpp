#include "talcdb/filter/date_literal.h"

#include <string>

#include "text/ascii_case.h"

namespace talcdb {

int WindowedYear(int year, int currentYear) {
  int threshold = currentYear - 50;
  year += (threshold / 100) * 100;
  if (year < threshold) year += 100;
  return year;
}

namespace {

// A cursor over the literal's text; every Scan* skips blanks first.
class TLiteralScanner {
 public:
  TLiteralScanner(std::string_view text, const TFilterLocale& locale, int currentYear)
      : text_(text), locale_(locale), currentYear_(currentYear) {}

  std::size_t pos = 0;

  void SkipBlanks() {
    while (pos < text_.size() && text_[pos] == ' ') ++pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos >= text_.size();
  }
  bool ScanChar(char c) {
    SkipBlanks();
    if (pos < text_.size() && text_[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // Digits while the value is below 1000; digits counts them.
  bool ScanNumber(int& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9' && value < 1000) {
      value = value * 10 + (text_[pos] - '0');
      ++pos;
      ++digits;
    }
    return digits > 0;
  }
  // +1 for a PM marker, 0 for AM, -1 for none.
  int ScanMarker() {
    SkipBlanks();
    const std::string* markers[] = {&locale_.timeAM, &locale_.timePM};
    static const std::string kFixed[] = {"AM", "PM"};
    for (int pm = 0; pm < 2; ++pm) {
      for (const std::string* m : {markers[pm], &kFixed[pm]}) {
        if (!m->empty() && StartsWithNoCase(*m)) {
          pos += m->size();
          return pm;
        }
      }
    }
    return -1;
  }

  // Fields in the given order, separated by sep; a two-field date takes the
  // current year. Fixed form: exactly month/day/year.
  bool ScanDate(TDateOrder order, char sep, bool allowTwoFields, std::int64_t& dayNumber) {
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    if (!ScanNumber(n[0], digits[0])) return false;
    count = 1;
    while (count < 3) {
      std::size_t save = pos;
      if (!ScanChar(sep)) break;
      if (!ScanNumber(n[count], digits[count])) {
        pos = save;
        break;
      }
      ++count;
    }
    int year = currentYear_, month = 0, day = 0, yearDigits = 4;
    if (count == 3) {
      switch (order) {
        case TDateOrder::kMonthDayYear:
          month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
          break;
        case TDateOrder::kDayMonthYear:
          day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
          break;
        case TDateOrder::kYearMonthDay:
          year = n[0], month = n[1], day = n[2], yearDigits = digits[0];
          break;
      }
    } else if (count == 2 && allowTwoFields) {
      if (order == TDateOrder::kDayMonthYear)
        day = n[0], month = n[1];
      else
        month = n[0], day = n[1];
    } else {
      return false;
    }
    if (yearDigits <= 2) year = WindowedYear(year, currentYear_);
    if (!IsValidCivilDate({year, month, day})) return false;
    dayNumber = DayNumberFromDate({year, month, day});
    return true;
  }

  bool ScanTime(char sep, std::int64_t& milliseconds) {
    int marker = ScanMarker();
    int hour = 0, minute = 0, second = 0, ms = 0, digits = 0;
    if (!ScanNumber(hour, digits)) return false;
    if (ScanChar(sep)) {
      if (!ScanNumber(minute, digits)) return false;
      if (ScanChar(sep)) {
        if (!ScanNumber(second, digits)) return false;
        if (ScanChar(locale_.decimalSeparator) && !ScanNumber(ms, digits)) return false;
      }
    }
    if (marker < 0) marker = ScanMarker();
    if (marker >= 0) {
      if (hour < 1 || hour > 12) return false;
      if (hour == 12) hour = 0;
      if (marker == 1) hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59 || ms > 999) return false;
    milliseconds = ((hour * 60 + minute) * 60 + second) * 1000LL + ms;
    return true;
  }

 private:
  bool StartsWithNoCase(const std::string& word) const {
    if (text_.size() - pos < word.size()) return false;
    return text::AsciiEqualNoCase(text_.substr(pos, word.size()), word);
  }

  std::string_view text_;
  const TFilterLocale& locale_;
  int currentYear_;
};

double DateTimeValue(std::int64_t day, std::int64_t ms) {
  return static_cast<double>(day * kMillisecondsPerDay + ms);
}

// One attempt in one set of forms. The fixed forms ignore text after a time
// that follows a date; the locale's forms must use the whole text.
std::optional<double> ReadIn(std::string_view text, const TFilterLocale& locale, int currentYear,
                             TDateOrder order, char dateSep, char timeSep, bool fixed) {
  TLiteralScanner s(text, locale, currentYear);
  std::int64_t day = 0, ms = 0;
  if (s.ScanDate(order, dateSep, !fixed, day)) {
    if (s.AtEnd()) return DateTimeValue(day, 0);
    if (s.ScanTime(timeSep, ms) && (fixed || s.AtEnd())) return DateTimeValue(day, ms);
  }
  s.pos = 0;
  if (s.ScanTime(timeSep, ms) && s.AtEnd()) return DateTimeValue(kDayOf18991230, ms);
  return std::nullopt;
}

// Whether the text starts (after blanks) with four digits and a hyphen, as
// an ISO date does; a shorter year would read a locale's day-month-year
// date such as "10-11-12" the wrong way round.
bool HasIsoYear(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos || text.size() - start < 5) return false;
  for (std::size_t i = start; i < start + 4; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return text[start + 4] == '-';
}

}  // namespace

std::optional<double> ReadDateTimeLiteral(std::string_view text, const TFilterLocale& locale,
                                          int currentYear) {
  if (auto v = ReadIn(text, locale, currentYear, TDateOrder::kMonthDayYear, '/', ':', true))
    return v;
  if (HasIsoYear(text)) {
    // The whole text, milliseconds after a full stop whatever the locale's
    // decimal separator, as `talcdb dump` writes them.
    TFilterLocale iso = locale;
    iso.decimalSeparator = '.';
    if (auto v = ReadIn(text, iso, currentYear, TDateOrder::kYearMonthDay, '-', ':', false))
      return v;
  }
  return ReadIn(text, locale, currentYear, locale.dateOrder, locale.dateSeparator,
                locale.timeSeparator, false);
}

}  // namespace talcdb
