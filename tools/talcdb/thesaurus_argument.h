// The FILE of `talcdb lookup` and `talcdb info`: a file, or the name or
// language of a thesaurus in the folders the desktop program searches
// (thesaurus/thesaurus_folders.h), so `talcdb lookup de_DE Haus` reads the
// installed German thesaurus.
#pragma once

#include <string>

namespace talcdb::tool {

// The path of the file `argument` means: a path (with a '/') as it is, else
// a file of that name, else the thesaurus it names; TToolError when none.
std::string ThesaurusFileOf(const std::string& argument);

}  // namespace talcdb::tool
