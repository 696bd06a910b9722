// Auto-spin with the program's thesaurus: spin::AutoSpin looking every word
// up as the synonym panel does (the word, then its lower-case retry; never
// the nearest word), leaving alone the stop words of the thesaurus'
// language. The one entry point of the "Auto-spin" command and of
// brakvel-spin --auto, so both build the same groups.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "spin/auto_spin.h"
#include "thesaurus/thesaurus_access.h"

namespace thesaurus {

// The ISO 639-1 language of a collation name: "en" of "en_US", "de-DE" or
// "fr"; a legacy file ("root") or an unknown one is English.
std::string CollationLanguage(const std::string& collation);

// `options` as given (markers, K, protected phrases, range), with the stop
// words of the thesaurus' language added. Throws what the thesaurus throws.
// `beforeLookup`, when given, is called before each lookup with the number
// of lookups done; it may throw to stop the pass (nothing is changed then).
spin::AutoSpinResult AutoSpinWithThesaurus(std::string_view article, ThesaurusAccess& thesaurus,
                                           spin::AutoSpinOptions options,
                                           const std::function<void(int done)>& beforeLookup = {});

}  // namespace thesaurus
