// Reading a MyThes thesaurus (.dat): the encoding name on the first line,
// then per headword a line "headword|n" followed by n sense lines
// "(part of speech)|synonym|synonym|...".
//
// The first line names the encoding of the rest (UTF-8, with or without a
// byte-order mark, ISO-8859-x, KOI8-R, Windows code pages: whatever ICU
// converts). A headword's synonyms are those of all its senses, in order,
// without duplicates, without the part of speech and without the entries
// that a mark at their end names as no synonym (broader and narrower terms,
// related terms, antonyms, in each language the thesauri use; see
// kAnnotations in mythes.cpp); a mark of a similar term is dropped and its
// word kept. Texts are converted to the target encoding: UTF-8 holds every
// one; for Windows-1252 a headword that cannot be converted skips its whole
// entry, a synonym that cannot be converted is left out; both are counted.
//
// Beside the synonyms, every entry keeps its senses whole, for the senses
// table (see docs/senses.md): in order, each with its part of speech and
// every term with its relation to the headword, read from the marks of
// each language's thesaurus (kSenseLabels, kTermMarks in mythes.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "talcdb/format/extension_record.h"

namespace talcdb::tool {

struct TThesaurusEntry {
  std::string headword;  // in the target encoding
  std::string synonyms;  // in the target encoding, one per line, CR LF between lines
  std::string senses;    // in the target encoding, the senses memo (docs/senses.md)
};

struct TThesaurus {
  std::vector<TThesaurusEntry> entries;
  std::int64_t skippedEntries = 0;   // headword not in the target encoding
  std::int64_t droppedSynonyms = 0;  // synonym not in the target encoding
};

// Raises TToolError when the file cannot be read, names an unknown
// encoding, or is not in the MyThes form ("DAT line N: ...").
TThesaurus ReadMythes(const std::string& path, TTextEncoding target = TTextEncoding::kWindows1252);

// The collation a thesaurus file's name stands for: "de_DE" for
// "th_de_DE_v2.dat", "ru" for "th_ru.dat"; "root" when the name says none.
std::string CollationOfThesaurus(const std::string& path);

}  // namespace talcdb::tool
