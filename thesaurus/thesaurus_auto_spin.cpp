#include "thesaurus/thesaurus_auto_spin.h"

#include "morphology/shared_dictionaries.h"
#include "spin/stop_words.h"
#include "thesaurus/thesaurus_lookup.h"

namespace thesaurus {

std::string CollationLanguage(const std::string& collation) {
  if (collation.empty() || collation == "root") return "en";
  return collation.substr(0, collation.find_first_of("_-@"));
}

spin::AutoSpinResult AutoSpinWithThesaurus(std::string_view article, ThesaurusAccess& thesaurus,
                                           spin::AutoSpinOptions options,
                                           const CandidateOptions& candidates,
                                           const AlternativeRanking& ranking) {
  const std::string language = CollationLanguage(thesaurus.CollationName());
  for (std::string_view word : spin::StopWords(language)) options.stopWords.emplace_back(word);
  if (thesaurus.HasSenses()) {
    const std::shared_ptr<morphology::HunspellDictionary> dictionary =
        morphology::SharedDictionary(language);
    CandidateFinder finder(thesaurus, language, dictionary.get());
    // German capitalises every noun: the candidate layer tells names apart.
    if (language == "de") options.capitalIsName = false;
    return spin::AutoSpin(
        article, options,
        [&finder, &candidates, &ranking](std::string_view text, std::size_t begin,
                                         std::size_t end) {
          const WordCandidates found = finder.Find(text, begin, end, candidates);
          spin::SpanAlternatives span{found.begin, found.end, {}};
          for (const Candidate& c : found.candidates) {
            if (c.inflected) span.alternatives.push_back(c.text);
          }
          if (ranking && !span.alternatives.empty()) {
            std::vector<std::string> ranked;
            for (const std::size_t i : ranking(text, span.begin, span.end, span.alternatives)) {
              ranked.push_back(span.alternatives.at(i));
            }
            span.alternatives = std::move(ranked);
          }
          return span;
        });
  }
  return spin::AutoSpin(article, options, [&thesaurus](const std::string& word) {
    SynonymLookup lookup;
    LookupSynonyms(thesaurus, word, false, lookup);
    return lookup.synonyms;
  });
}

}  // namespace thesaurus
