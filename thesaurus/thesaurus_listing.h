// The list of the thesauri a tool can use by name, as `talcdb
// list-thesauri` and `brakvel-spin --list-thesauri` print it: one line per
// thesaurus of the thesaurus folders (thesaurus_folders.h), in search order,
// with its name, language, size, headwords, licence and file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace thesaurus {

struct ThesaurusListing {
  std::string text;  // a heading and a line per thesaurus; a note when there are none
  int found = 0;     // thesauri listed
};

// Sizes in kB or MB of 1000, one decimal, a '.' whatever the locale;
// headwords as digits.
ThesaurusListing ListThesauri(const std::vector<std::filesystem::path>& folders);

}  // namespace thesaurus
