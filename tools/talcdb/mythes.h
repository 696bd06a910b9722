// Reading a MyThes thesaurus (.dat): the encoding name on the first line,
// then per headword a line "headword|n" followed by n sense lines
// "(part of speech)|synonym|synonym|...".
//
// A headword's synonyms are those of all its senses, in order, without
// duplicates, without the part of speech and without the entries marked
// "(generic term)", "(related term)" or "(antonym)"; a "(similar term)"
// keeps its word without the mark. Texts are converted to Windows-1252: a
// headword that cannot be converted skips its whole entry, a synonym that
// cannot be converted is left out; both are counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talcdb::tool {

struct TThesaurusEntry {
  std::string headword;  // Windows-1252
  std::string synonyms;  // Windows-1252, one per line, CR LF between lines
};

struct TThesaurus {
  std::vector<TThesaurusEntry> entries;
  std::int64_t skippedEntries = 0;    // headword not in Windows-1252
  std::int64_t droppedSynonyms = 0;   // synonym not in Windows-1252
};

// Raises TToolError when the file cannot be read, names an unknown
// encoding, or is not in the MyThes form ("DAT line N: ...").
TThesaurus ReadMythes(const std::string& path);

}  // namespace talcdb::tool
