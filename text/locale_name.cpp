/*
 * Has ICU rewrite the spelling first, then looks up the language and country of the result,
 * because the rewriting alone also succeeds for codes that ICU does not know.
 */
#include "text/locale_name.h"

#include <strings.h>
#include <unicode/uloc.h>

namespace text {

std::optional<std::string> CanonicalLocaleName(std::string_view name) {
  const std::string given(name);
  if (given.empty() || strcasecmp(given.c_str(), "root") == 0) return std::string("root");
  char canonical[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = uloc_canonicalize(given.c_str(), canonical, sizeof canonical, &status);
  // The warning does not count as a failure, yet the calls below need canonical to end in a zero
  // byte.
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
    return std::nullopt;
  char country[ULOC_COUNTRY_CAPACITY] = {};
  status = U_ZERO_ERROR;
  uloc_getCountry(canonical, country, sizeof country, &status);
  if (U_FAILURE(status)) return std::nullopt;
  if (*uloc_getISO3Language(canonical) == '\0') return std::nullopt;
  // A name without a country passes, as "da" does; "en_ZZ" fails here.
  if (country[0] != '\0' && *uloc_getISO3Country(canonical) == '\0') return std::nullopt;
  return std::string(canonical, static_cast<std::size_t>(length));
}

}  // namespace text
