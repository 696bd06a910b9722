/*
 * Lists the dictionaries that can be opened by scanning folders for complete file pairs, and turns
 * a collation name into a tag by string handling alone.
 */
#include "spelling/dictionary_choice.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "morphology/hunspell_dictionary.h"

namespace spelling {

std::vector<std::string> InstalledDictionaries() {
  std::vector<std::string> names;
  for (const std::string& folder : morphology::DictionaryFolders()) {
    std::error_code error;
    // With the error code, a folder that does not exist yields an empty range instead of an
    // exception, so the listing goes on with the next one.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::filesystem::path& path = entry.path();
      if (path.extension() != ".dic") continue;
      std::filesystem::path aff = path;
      aff.replace_extension(".aff");
      if (std::filesystem::exists(aff, error)) names.push_back(path.stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string DictionaryTagOfCollation(const std::string& collation) {
  std::string locale = collation.substr(0, collation.find('@'));
  if (locale.empty() || locale == "root") return "en";
  return locale;
}

}  // namespace spelling
