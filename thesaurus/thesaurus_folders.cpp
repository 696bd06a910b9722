/*
 * Builds the ordered list of folders to search, collects the ".tdb" files in them and turns an
 * argument into one file. ExecutableFolder gives the program folder, ThesaurusFoldersOf adds the
 * data folders to it, and FindThesauri and ResolveThesaurus take such a list. The order of the
 * folders decides which file wins, since both keep the first match. No state is kept, so every
 * search reads the folders again.
 */
#include "thesaurus/thesaurus_folders.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace thesaurus {

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "de_DE" and "de" both have the language "de"; "default" has none.
bool OfLanguage(const std::string& name, const std::string& language) {
  // The size test guards the index below; the '_' test keeps "d" from matching "de_DE".
  return name == language || (name.size() > language.size() && name.starts_with(language) &&
                              name[language.size()] == '_');
}

}  // namespace

std::vector<fs::path> DataThesaurusFolders(const fs::path& program_folder,
                                           const fs::path& user_data_home) {
  // Normalised as text, without touching the disk: "/usr/bin" gives "/usr/share/...", whether or
  // not that folder exists.
  std::vector<fs::path> folders{
      (program_folder / ".." / "share" / "brakvel-rewriter" / "thesauri").lexically_normal()};
  if (!user_data_home.empty()) folders.push_back(user_data_home / "brakvel-rewriter" / "thesauri");
  return folders;
}

fs::path UserDataHome() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // An empty or relative value fails this test, so HOME is tried next.
  if (data_home != nullptr && fs::path(data_home).is_absolute()) return data_home;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share";
  return {};
}

fs::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.parent_path();
  fs::path given = argv0 != nullptr ? fs::path(argv0) : fs::path();
  // A relative argv0 is resolved against the current directory.
  return fs::absolute(given, ec).parent_path();
}

std::vector<fs::path> ThesaurusFoldersOf(const fs::path& program_folder) {
  std::vector<fs::path> folders{program_folder};
  for (fs::path& folder : DataThesaurusFolders(program_folder, UserDataHome()))
    folders.push_back(std::move(folder));
  return folders;
}

std::string FolderList(const std::vector<fs::path>& folders) {
  std::string list;
  for (const fs::path& folder : folders) list += (list.empty() ? "" : ", ") + folder.string();
  return list;
}

std::vector<FoundThesaurus> FindThesauri(const std::vector<fs::path>& folders) {
  const std::string ext = kThesaurusExtension;
  std::vector<FoundThesaurus> found;
  for (const fs::path& folder : folders) {
    std::vector<FoundThesaurus> here;
    std::error_code ec;
    // With ec, a folder that cannot be opened yields the end iterator, so it counts as empty
    // instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
      std::string name = entry.path().filename().string();
      // A file called just ".tdb" is left out, so no thesaurus has an empty name.
      if (name.size() <= ext.size() || !EndsWith(name, ext)) continue;
      std::error_code dir_ec;
      if (entry.is_directory(dir_ec)) continue;
      name.resize(name.size() - ext.size());
      here.push_back({std::move(name), entry.path()});
    }
    // Directory iteration has no defined order; sorting makes the result, and so the first match
    // of a language, repeatable.
    std::sort(here.begin(), here.end(),
              [](const FoundThesaurus& a, const FoundThesaurus& b) { return a.name < b.name; });
    for (FoundThesaurus& thesaurus : here) {
      const bool hidden = std::any_of(found.begin(), found.end(), [&](const FoundThesaurus& f) {
        return f.name == thesaurus.name;
      });
      if (!hidden) found.push_back(std::move(thesaurus));
    }
  }
  return found;
}

std::optional<fs::path> ResolveThesaurus(const std::string& argument,
                                         const std::vector<fs::path>& folders,
                                         const LanguageOf& language_of) {
  std::error_code ec;
  // Tested before any name: a file "de_DE" in the current directory wins over the thesaurus of
  // that name.
  if (!argument.empty() && fs::is_regular_file(argument, ec)) return fs::path(argument);
  if (argument.empty() || argument.find('/') != std::string::npos) return std::nullopt;
  std::string name = argument;
  if (EndsWith(name, kThesaurusExtension))
    name.resize(name.size() - std::string(kThesaurusExtension).size());
  const std::vector<FoundThesaurus> all = FindThesauri(folders);
  for (const FoundThesaurus& thesaurus : all) {
    if (thesaurus.name == name) return thesaurus.path;
  }
  // The name is empty here when the argument was ".tdb". A name with a country gets no substitute:
  // "de_AT" never becomes "de_DE".
  if (name.empty() || name.find('_') != std::string::npos) return std::nullopt;
  for (const FoundThesaurus& thesaurus : all) {
    if (OfLanguage(thesaurus.name, name)) return thesaurus.path;
  }
  // Tried last, over all thesauri again, so a match by name wins even from a later folder. An
  // empty function would throw if called.
  if (language_of) {
    for (const FoundThesaurus& thesaurus : all) {
      if (OfLanguage(language_of(thesaurus.path), name)) return thesaurus.path;
    }
  }
  return std::nullopt;
}

}  // namespace thesaurus
