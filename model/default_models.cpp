/*
 * Maps a language code to a model name by exact, case-sensitive comparison.
 */
#include "model/default_models.h"

#include <algorithm>
#include <array>

namespace model {

std::optional<std::string> DefaultModelFor(std::string_view language) {
  if (language == "en") return std::string(kEnglishModel);
  constexpr std::array<std::string_view, 7> kMultilingual = {"de", "fr", "es", "it",
                                                             "pt", "ru", "pl"};
  if (std::find(kMultilingual.begin(), kMultilingual.end(), language) != kMultilingual.end()) {
    return std::string(kMultilingualModel);
  }
  return std::nullopt;
}

std::optional<std::string> ModelForLanguage(const std::string& name, std::string_view language) {
  // An explicit name is returned before language is looked at, so it works even for a language
  // without a default.
  if (name != kDefaultModelWord) return name;
  return DefaultModelFor(language);
}

}  // namespace model
