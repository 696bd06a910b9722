/*
 * Canonicalizes the given locale name first, then tests that canonical form, not the user's
 * spelling, for use as a collation name.
 */
#include "tools/talcdb/collation_name.h"

#include "talcdb/format/extension_record.h"
#include "text/locale_name.h"

namespace talcdb::tool {

std::optional<std::string> CollationName(const std::string& given) {
  std::optional<std::string> name = text::CanonicalLocaleName(given);
  if (!name || !ValidCollationName(*name)) return std::nullopt;
  return name;
}

}  // namespace talcdb::tool
