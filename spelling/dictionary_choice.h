// Which dictionary spell checking uses: the installed ones, and the one
// that goes with a thesaurus.
#pragma once

#include <string>
#include <vector>

namespace spelling {

// The names of the dictionaries in morphology::DictionaryFolders() (an .aff
// beside a .dic), each once, sorted: "de_DE", "en_US", ...
std::vector<std::string> InstalledDictionaries();

// The dictionary tag of a thesaurus' collation: the collation's locale
// without keywords ("de_DE" of "de_DE@collation=phonebook"); English for a
// legacy file ("root") or an unknown one.
std::string DictionaryTagOfCollation(const std::string& collation);

}  // namespace spelling
