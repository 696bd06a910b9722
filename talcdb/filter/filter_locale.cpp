#include "talcdb/filter/filter_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace talcdb {

bool ReadDateForm(const std::string& form, TDateOrder& order, char& separator) {
  std::string fields;
  char sep = 0;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '%' && i + 1 < form.size()) {
      char c = form[++i];
      if (c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0') {
        if (i + 1 >= form.size()) return false;
        c = form[++i];
      }
      if (c == 'd' || c == 'e')
        fields += 'd';
      else if (c == 'm')
        fields += 'm';
      else if (c == 'y' || c == 'Y')
        fields += 'y';
      else
        return false;
    } else if (sep == 0 && !fields.empty()) {
      sep = form[i];
    }
  }
  if (fields == "mdy")
    order = TDateOrder::kMonthDayYear;
  else if (fields == "dmy")
    order = TDateOrder::kDayMonthYear;
  else if (fields == "ymd")
    order = TDateOrder::kYearMonthDay;
  else
    return false;
  if (sep != 0) separator = sep;
  return true;
}

namespace {

TFilterLocale ReadEnvironment() {
  TFilterLocale result;
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return result;
  // Numbers are written with '.' in every locale, as dump writes them and
  // SQL reads them: a filter means the same under any locale, and a ','
  // of the locale cannot be mistaken for the one between IN's values.
  const char* dateForm = nl_langinfo_l(D_FMT, loc);
  if (dateForm != nullptr) ReadDateForm(dateForm, result.dateOrder, result.dateSeparator);
  const char* timeForm = nl_langinfo_l(T_FMT, loc);
  if (timeForm != nullptr) {
    // The character after the hour field, as in "%H:%M:%S" or "%H.%M.%S".
    const char* h = std::strstr(timeForm, "%H");
    if (h == nullptr) h = std::strstr(timeForm, "%I");
    if (h != nullptr && h[2] != '\0' && h[2] != '%') result.timeSeparator = h[2];
  }
  const char* am = nl_langinfo_l(AM_STR, loc);
  const char* pm = nl_langinfo_l(PM_STR, loc);
  if (am != nullptr && *am != '\0') result.timeAM = am;
  if (pm != nullptr && *pm != '\0') result.timePM = pm;
  freelocale(loc);
  return result;
}

}  // namespace

const TFilterLocale& UserFilterLocale() {
  static const TFilterLocale locale = ReadEnvironment();
  return locale;
}

}  // namespace talcdb
