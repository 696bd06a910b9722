#include "thesaurus/thesaurus_auto_spin.h"

#include "spin/stop_words.h"
#include "thesaurus/thesaurus_lookup.h"

namespace thesaurus {

std::string CollationLanguage(const std::string& collation) {
  if (collation.empty() || collation == "root") return "en";
  return collation.substr(0, collation.find_first_of("_-@"));
}

spin::AutoSpinResult AutoSpinWithThesaurus(std::string_view article, ThesaurusAccess& thesaurus,
                                           spin::AutoSpinOptions options,
                                           const std::function<void(int done)>& beforeLookup) {
  for (std::string_view word : spin::StopWords(CollationLanguage(thesaurus.CollationName()))) {
    options.stopWords.emplace_back(word);
  }
  int done = 0;
  return spin::AutoSpin(article, options, [&](const std::string& word) {
    if (beforeLookup) beforeLookup(done++);
    SynonymLookup lookup;
    LookupSynonyms(thesaurus, word, false, lookup);
    return lookup.synonyms;
  });
}

}  // namespace thesaurus
