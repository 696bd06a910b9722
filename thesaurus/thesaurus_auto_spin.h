// Auto-spin with the program's thesaurus, leaving alone the stop words of
// the thesaurus' language. The one entry point of the "Auto-spin" command
// and of brakvel-spin --auto, so both build the same groups.
//
// A thesaurus with senses (docs/senses.md) goes through the candidate layer
// (word_candidates.h): the senses of the word's part of speech, broader
// terms after synonyms, each term in the word's form (a term without one is
// left out), the most likely first, rare words last; multi-word entries and
// hyphenated words whole, "a"/"an" agreeing. A thesaurus without senses is
// looked up as the synonym panel does (the word, then its lower-case retry;
// never the nearest word).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spin/auto_spin.h"
#include "thesaurus/thesaurus_access.h"
#include "thesaurus/word_candidates.h"

namespace thesaurus {

// The ISO 639-1 language of a collation name: "en" of "en_US", "de-DE" or
// "fr"; a legacy file ("root") or an unknown one is English.
std::string CollationLanguage(const std::string& collation);

// A ranking of a word's alternatives by how they fit its place (a context
// model's, model/context_ranker.h): text is the article, [begin, end) the
// span the alternatives replace; it reads no further than kRankingReach
// bytes from the span. Returns the indices of the alternatives to offer,
// best first; none leaves the word alone.
using AlternativeRanking = std::function<std::vector<std::size_t>(
    std::string_view text, std::size_t begin, std::size_t end,
    const std::vector<std::string>& alternatives)>;
inline constexpr std::size_t kRankingReach = 600;

// A context model's own words for a word (model/context_ranker.h,
// Propose): propose gives words for the place of text's bytes [begin,
// end), best first (reading no further than kRankingReach from it; it is
// given the word's candidates too, every sense's terms among them, which
// the guard reads: a front end that proposes elsewhere keeps them), and
// similarity how near two words are in the model's embeddings. Auto-spin
// puts a word's proposals through the guard (proposal_guard.h), adds those
// kept after its thesaurus alternatives, and lets rank choose among them
// all: the alternatives from index `proposed` on are the model's. A word
// the thesaurus does not know gets none.
using ProposalRanking = std::function<std::vector<std::size_t>(
    std::string_view text, std::size_t begin, std::size_t end,
    const std::vector<std::string>& alternatives, std::size_t proposed)>;
struct ModelProposals {
  std::function<std::vector<std::string>(std::string_view text, std::size_t begin, std::size_t end,
                                         const WordCandidates& candidates)>
      propose;
  std::function<double(std::string_view a, std::string_view b)> similarity;
  ProposalRanking rank;
  double minSimilarity = 0.35;
};

// `options` as given (markers, K, protected phrases, range), with the stop
// words of the thesaurus' language added. Throws what the thesaurus throws.
// candidates: the candidate layer's switches (the writer's filter of
// offensive terms among them). ranking, when given, orders and thins the
// alternatives of a thesaurus with senses, chosen from all its candidates.
// `beforeLookup`, when given, is called before each lookup with the number
// of lookups done; it may throw to stop the pass (nothing is changed then).
// proposals, with a ranking and a thesaurus with senses, adds the model's
// own words.
spin::AutoSpinResult AutoSpinWithThesaurus(std::string_view article, ThesaurusAccess& thesaurus,
                                           spin::AutoSpinOptions options,
                                           const CandidateOptions& candidates = {},
                                           const AlternativeRanking& ranking = {},
                                           const std::function<void(int done)>& beforeLookup = {},
                                           const ModelProposals& proposals = {});

}  // namespace thesaurus
