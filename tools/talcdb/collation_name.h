// The collation a user names: any ICU locale name, in any of its
// spellings ("en-US", "en_us"), as the canonical name the file records.
#pragma once

#include <optional>
#include <string>

namespace talcdb::tool {

// The canonical name (text/locale_name.h) when it is a locale and fits the
// extension record; nullopt otherwise.
std::optional<std::string> CollationName(const std::string& given);

}  // namespace talcdb::tool
