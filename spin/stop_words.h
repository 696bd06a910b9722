// The stop words of the thesaurus languages the program ships (English,
// German, French, Spanish, Italian, Portuguese, Polish, Russian): short,
// frequent function words that auto-spin leaves alone because a synonym for
// them reads badly. Auto-spin leaves words under three letters alone
// anyway, so the lists need not be complete for those. Lower case, UTF-8.
#pragma once

#include <string_view>
#include <vector>

namespace spin {

// The list of a language given by its ISO 639-1 code ("en", "de"); empty for
// a language without a list.
const std::vector<std::string_view>& StopWords(std::string_view language);

}  // namespace spin
