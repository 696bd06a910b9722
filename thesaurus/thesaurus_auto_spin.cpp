#include "thesaurus/thesaurus_auto_spin.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "morphology/shared_dictionaries.h"
#include "spin/stop_words.h"
#include "thesaurus/proposal_guard.h"
#include "thesaurus/thesaurus_lookup.h"
#include "thesaurus/wordnet_antonyms.h"

namespace thesaurus {

std::string CollationLanguage(const std::string& collation) {
  if (collation.empty() || collation == "root") return "en";
  // Without a separator find_first_of returns npos and substr keeps the whole name, so "fr" stays
  // "fr".
  return collation.substr(0, collation.find_first_of("_-@"));
}

spin::AutoSpinResult AutoSpinWithThesaurus(std::string_view article, ThesaurusAccess& thesaurus,
                                           spin::AutoSpinOptions options,
                                           const CandidateOptions& candidates,
                                           const AlternativeRanking& ranking,
                                           const std::function<void(int done)>& beforeLookup,
                                           const ModelProposals& proposals) {
  int done = 0;
  const std::string language = CollationLanguage(thesaurus.CollationName());
  for (std::string_view word : spin::StopWords(language)) options.stopWords.emplace_back(word);
  if (thesaurus.HasSenses()) {
    const std::shared_ptr<morphology::HunspellDictionary> dictionary =
        morphology::SharedDictionary(language);
    CandidateFinder finder(thesaurus, language, dictionary.get());
    CandidateOptions spinOptions = candidates;
    spinOptions.keepSenses = false;
    // A ranking chooses among all of a word's candidates; without one the
    // first few are all auto-spin takes.
    spinOptions.limit =
        ranking ? 0 : static_cast<std::size_t>(std::max(options.maxSynonyms, 0)) + 2;
    // The model's own words go through the guard, which reads every sense
    // of the word (its antonyms among them).
    std::unique_ptr<ProposalGuard> guard;
    if (ranking && proposals.propose && proposals.rank) {
      spinOptions.keepSenses = true;
      guard = std::make_unique<ProposalGuard>(
          language, dictionary.get(), language == "en" ? &WordNetAntonyms::English() : nullptr,
          proposals.similarity, ProposalGuardOptions{.minSimilarity = proposals.minSimilarity});
    }
    // German capitalises every noun: the candidate layer tells names apart.
    if (language == "de") options.capitalIsName = false;
    // What the layer reads of the article lies within kContext bytes of the
    // word (neighbours, multi-word entries): the same text around the same
    // word gives the same alternatives, so repeated phrases are looked up once.
    // A ranking reads the sentence around the word, up to kRankingReach.
    const std::size_t kContext = ranking ? kRankingReach : 96;
    std::unordered_map<std::string, spin::SpanAlternatives> seen;
    const std::unique_ptr<ThesaurusAccess::Batch> batch = thesaurus.BeginBatch();
    spin::AutoSpinResult result = spin::AutoSpin(
        article, options, [&](std::string_view text, std::size_t begin, std::size_t end) {
          const std::size_t from = begin > kContext ? begin - kContext : 0;
          const std::size_t to = std::min(text.size(), end + kContext);
          std::string key(text.substr(from, to - from));
          key += '\x1f';
          key += std::to_string(begin - from);
          key += '\x1f';
          key += std::to_string(end - begin);
          const auto found = seen.find(key);
          if (found != seen.end()) {
            spin::SpanAlternatives span = found->second;
            span.begin += from;
            span.end += from;
            return span;
          }
          if (beforeLookup) beforeLookup(done++);
          batch->Tick();
          const WordCandidates candidates = finder.Find(text, begin, end, spinOptions);
          spin::SpanAlternatives span{candidates.begin, candidates.end, {}};
          for (const Candidate& c : candidates.candidates) {
            if (c.inflected) span.alternatives.push_back(c.text);
          }
          const std::size_t proposed = span.alternatives.size();
          // The model proposes for the word itself (after an article the
          // layer took along, which then agrees with each proposal).
          const std::optional<ProposalPlace> place =
              guard && !span.alternatives.empty()
                  ? ProposalPlaceOf(language, text, span.begin, span.end)
                  : std::nullopt;
          if (place) {
            const std::vector<std::string> kept =
                guard->Keep(text, place->begin, place->end, candidates,
                            proposals.propose(text, place->begin, place->end, candidates));
            for (std::string& word : ForSpan(*place, kept, candidates)) {
              span.alternatives.push_back(std::move(word));
            }
          }
          if (ranking && !span.alternatives.empty()) {
            std::vector<std::string> ranked;
            for (const std::size_t i :
                 guard ? proposals.rank(text, span.begin, span.end, span.alternatives, proposed)
                       : ranking(text, span.begin, span.end, span.alternatives)) {
              ranked.push_back(span.alternatives.at(i));
            }
            span.alternatives = std::move(ranked);
          }
          spin::SpanAlternatives relative = span;
          relative.begin -= from;
          relative.end -= from;
          seen.emplace(std::move(key), std::move(relative));
          return span;
        });
    batch->End();  // an error of the release reaches the caller
    return result;
  }
  // One lock for the whole article rather than one per lookup.
  const std::unique_ptr<ThesaurusAccess::Batch> batch = thesaurus.BeginBatch();
  spin::AutoSpinResult result = spin::AutoSpin(article, options, [&](const std::string& word) {
    if (beforeLookup) beforeLookup(done++);
    batch->Tick();
    SynonymLookup lookup;
    LookupSynonyms(thesaurus, word, false, lookup);
    return lookup.synonyms;
  });
  batch->End();  // an error of the release reaches the caller
  return result;
}

}  // namespace thesaurus
