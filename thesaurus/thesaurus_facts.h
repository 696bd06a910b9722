// What a thesaurus file tells about itself: its language, size, number of
// headwords, and where it comes from.
//
// A thesaurus may hold, beside its table "table", a table "about" of
// name/value records (fields "name", String 32, and "value", memo):
// "language" (a locale name, "en_US"), "licence" (an SPDX expression),
// "source" (where the words come from) and "copyright". `talcdb import-mythes` makes the table
// empty; the build fills it for the thesauri it makes, and anyone may with `talcdb import FILE
// about TSV`. A file without the table has no licence to tell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace thesaurus {

inline constexpr const char* kThesaurusTable = "table";
inline constexpr const char* kAboutTable = "about";

struct ThesaurusFacts {
  std::string collation;       // the file's: "de_DE"; "root" for a legacy file
  std::uintmax_t bytes = 0;    // size of the file
  std::int64_t headwords = 0;  // records of the thesaurus table
  std::vector<std::pair<std::string, std::string>> about;  // name, value; file order

  // The value of an "about" entry, empty when the file has none.
  std::string About(const std::string& name) const;
  // The "language" entry, else the collation.
  std::string Language() const;
};

// Reads the facts of the thesaurus file at path; throws what the database
// engine throws for a missing, damaged or encrypted file.
ThesaurusFacts ReadThesaurusFacts(const std::filesystem::path& path);

// The "about" entries of a database file, empty when it has no such table.
std::vector<std::pair<std::string, std::string>> ReadAboutEntries(
    const std::filesystem::path& path);

// The Language() of a thesaurus file, empty when it cannot be read.
std::string ThesaurusLanguage(const std::filesystem::path& path);

}  // namespace thesaurus
