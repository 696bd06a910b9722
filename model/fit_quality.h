// The one quality setting of ranked alternatives, "strict", "balanced"
// (the default) or "adventurous": which of a word's alternatives are kept,
// by their fit (context_ranker.h) in its place. An alternative is kept when
// its fit reaches the setting's floor and lies within the setting's margin
// of the best alternative's; none kept leaves the word alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace model {

enum class FitQuality { kStrict, kBalanced, kAdventurous };

// "strict", "balanced", "adventurous"; nullopt for anything else.
std::optional<FitQuality> ParseFitQuality(const std::string& name);

// The indices of the alternatives kept, best fit first; ties keep the
// given order (the thesaurus' sense order).
std::vector<std::size_t> KeepByFit(const std::vector<double>& fits, FitQuality quality,
                                   double floorShift = 0);

// How a model's fits are read, beyond the fits themselves; chosen per model
// by measurement on the trial sets (bench/model/lexsub-trial, its own
// German and Russian sets too).
struct ModelTuning {
  // Its own proposals join the thesaurus' alternatives (through the guard,
  // thesaurus/proposal_guard.h): they raise the English model's scores and
  // lower the multilingual one's, whose proposals are mostly the word's
  // own pieces and forms.
  bool proposals = true;
  double minSimilarity = 0.35;  // the embedding cosine that vouches for one
  // A proposal is scored this much lower than a thesaurus word of the same
  // fit, and every word gains cosineWeight times its embedding cosine to
  // the word it replaces: the thesaurus' word wins unless the model's fits
  // far better.
  double proposalMargin = 4.0;
  double cosineWeight = 2.0;
  // The first place (what auto-spin offers first) leans further on the
  // thesaurus' own order, which knows the likeliest sense and the common
  // words: it goes to the best of fit + firstCosineWeight x cosine, less
  // firstOrderWeight x ln(1 + place in the thesaurus' order) for a
  // thesaurus word and firstProposalMargin for a proposal. Measured on the
  // English trial set: P@1 39.7 % -> 44.7 % (44.7 % on the half not tuned on).
  double firstOrderWeight = 1.5;
  double firstProposalMargin = 6.0;
  double firstCosineWeight = 1.0;
  // The quality setting's floors are lowered by this: a larger vocabulary
  // spreads the probabilities thinner (the log of its size over English
  // BERT's 30,522 pieces).
  double floorShift = 0;
};
// By the model's vocabulary: more than 100,000 pieces is a multilingual
// model's, which makes no proposals, weighs no cosines and gives the first
// place by fit alone (measured so).
ModelTuning TuningOf(int vocab_size);

// KeepByFit over alternatives of which those from index `proposed` on are
// the model's own: which are kept is decided on their fits with the
// proposals' lowered by the margin (so the setting means what it means
// without proposals), their order by those fits plus the cosine weight
// times similarities (each alternative's embedding cosine to the word),
// except the first place, chosen among those kept by the tuning's first-*
// weights.
std::vector<std::size_t> KeepByTunedFit(std::vector<double> fits, std::size_t proposed,
                                        const std::vector<double>& similarities,
                                        const ModelTuning& tuning, FitQuality quality);

// The bytes [begin, end) of text that hold the sentence around the bytes
// [word_begin, word_end): from after the last '.', '!', '?' or line break
// before the word to the next one after it (included), at most about 600
// bytes each side. What the model reads for a word of a long article.
std::pair<std::size_t, std::size_t> SentenceAround(const std::string& text, std::size_t word_begin,
                                                   std::size_t word_end);

}  // namespace model
