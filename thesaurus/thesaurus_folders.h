// Where thesaurus files are found, and which file a thesaurus name means.
//
// The desktop program and the tools look in the same folders, in the same
// order: the folder of the executable, the installed data folder beside it
// (../share/brakvel-rewriter/thesauri), then the user's
// ($XDG_DATA_HOME/brakvel-rewriter/thesauri, ~/.local/share/... when
// XDG_DATA_HOME is unset). A thesaurus is a "*.tdb" file of one of them;
// its name is the file name without ".tdb", and a name found in an earlier
// folder hides the same name in a later one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace thesaurus {

inline constexpr const char* kThesaurusExtension = ".tdb";

// The folders after the executable's: the installed one relative to
// program_folder (so an installation under any prefix finds its own), then
// the user's under user_data_home (none when that is empty).
std::vector<std::filesystem::path> DataThesaurusFolders(
    const std::filesystem::path& program_folder, const std::filesystem::path& user_data_home);

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share;
// empty when neither is set.
std::filesystem::path UserDataHome();

// The folder of the running executable (from /proc/self/exe), else that of
// argv0; the tools' first thesaurus folder.
std::filesystem::path ExecutableFolder(const char* argv0);

// Every folder a tool searches, in order, for an executable in program_folder.
std::vector<std::filesystem::path> ThesaurusFoldersOf(const std::filesystem::path& program_folder);

struct FoundThesaurus {
  std::string name;  // file name without ".tdb"
  std::filesystem::path path;
};

// Every thesaurus of the folders, folder by folder, each folder's in name
// order; a name already found is skipped. Missing folders are skipped.
std::vector<FoundThesaurus> FindThesauri(const std::vector<std::filesystem::path>& folders);

// The folders as a message names them: "/usr/bin, /usr/share/...".
std::string FolderList(const std::vector<std::filesystem::path>& folders);

// The language of a thesaurus file (its collation, "en_US"), for the
// lookup of a language code; empty when it cannot be told.
using LanguageOf = std::function<std::string(const std::filesystem::path&)>;

// The file a thesaurus argument means, first match wins:
//  1. an existing file of that path, as given;
//  2. an argument without '/' as a thesaurus name, with or without ".tdb"
//     ("de_DE", "default.tdb");
//  3. an argument without '/' or '_' as a language code ("de", "en"): the
//     first thesaurus whose name starts with it and '_', else the first
//     whose language (language_of, when given) is it or starts with it and '_'.
// Nothing when none matches.
std::optional<std::filesystem::path> ResolveThesaurus(
    const std::string& argument, const std::vector<std::filesystem::path>& folders,
    const LanguageOf& language_of = {});

}  // namespace thesaurus
