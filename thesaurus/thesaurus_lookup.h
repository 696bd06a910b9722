// The thesaurus lookup behind the synonym view: the search with its
// lower-case retry and the "show nearest word" fall-back, the headword, and
// the text of the synonym view.
//
// Headless and stateless: it works on any ThesaurusAccess (the workspace's
// thesaurus table, or the command-line tool's) and returns what it found;
// the caller keeps the list and the headword. The case-insensitive order
// used to sort the synonyms is the caller's (the engine's collation).
// Words, headwords and synonyms are UTF-8: shortening drops whole
// characters, and capitals follow Unicode.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "thesaurus/senses.h"
#include "thesaurus/thesaurus_access.h"

namespace thesaurus {

struct SynonymLookup {
  std::vector<std::string> synonyms;  // one entry per memo line
  std::string headword;               // the word found, "(suffix)" when shortened
};

// Looks word (UTF-8) up: as it is, then in lower case (every script), then
// (nearest) with ever shorter words down to two characters. A capitalised
// word gets capitalised synonyms and headword. Returns whether synonyms were
// found.
bool LookupSynonyms(ThesaurusAccess& thesaurus, std::string word, bool nearest,
                    SynonymLookup& result);

// The senses of word (UTF-8) as it is, then in lower case; empty when the
// thesaurus has no senses table or no such headword.
std::vector<Sense> LookupSenses(ThesaurusAccess& thesaurus, const std::string& word);

// Three-way comparison without regard to case, in the user's order.
using TextOrder = std::function<int(std::string_view, std::string_view)>;

// Sorts synonyms in place (duplicates stay next to each other) and returns
// the view's text: each entry followed by CR LF as a list, else the entries
// joined by " , ".
std::string FormatSynonyms(std::vector<std::string>& synonyms, bool asList, const TextOrder& order);

// The headword as the view's first line shows it: blanks and control
// characters removed at both ends; empty when there are no synonyms.
std::string HeadwordLine(const SynonymLookup& lookup);

// The memo split into lines at CR LF, LF or CR; a final line break ends the
// last line without adding an empty one.
std::vector<std::string> SplitMemoLines(std::string_view memo);

}  // namespace thesaurus
