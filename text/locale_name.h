// The canonical form of an ICU locale name, as a collation is named by it.
//
// "en-US", "EN_us" and "en_US" are one locale: ICU's canonical form is
// "en_US". A name is a locale when ICU knows its language (an ISO 639
// code) and, when it names one, its country (an ISO 3166 code); keywords
// such as "@collation=search" are kept. Whether ICU has a collation of its
// own for the locale does not matter: one without orders as its parent
// does ("en_US" as "root").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace text {

// "root" for "root" (any case) and for ""; nullopt for a name that is no
// locale ("xx_NOPE", "english").
std::optional<std::string> CanonicalLocaleName(std::string_view name);

}  // namespace text
