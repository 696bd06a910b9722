// The process's Hunspell dictionaries, one per language tag, opened at
// first use and kept for the life of the process (opening one reads a few
// megabytes). Auto-spin, the synonym view and the spell checker share them.
//
// Thread safety: any thread may ask; the dictionaries themselves serialise
// their calls (hunspell_dictionary.h).
#pragma once

#include <memory>
#include <string_view>

#include "morphology/hunspell_dictionary.h"

namespace morphology {

// The dictionary of tag ("en", "de_DE"); nullptr when the system has none
// (asked again, it is looked for again).
std::shared_ptr<HunspellDictionary> SharedDictionary(std::string_view tag);

}  // namespace morphology
