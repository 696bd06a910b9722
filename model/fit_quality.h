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
std::vector<std::size_t> KeepByFit(const std::vector<double>& fits, FitQuality quality);

// How much lower a word the model proposed itself is scored than the
// thesaurus' alternatives of the same fit (mean log-probability per
// piece): the thesaurus' word wins unless the model's fits far better.
// Chosen on the English trial set (bench/model/lexsub-trial).
inline constexpr double kProposalMargin = 4.0;
// fits with those from index `proposed` on lowered by kProposalMargin.
std::vector<double> WithProposalsLowered(std::vector<double> fits, std::size_t proposed);

// The bytes [begin, end) of text that hold the sentence around the bytes
// [word_begin, word_end): from after the last '.', '!', '?' or line break
// before the word to the next one after it (included), at most about 600
// bytes each side. What the model reads for a word of a long article.
std::pair<std::size_t, std::size_t> SentenceAround(const std::string& text, std::size_t word_begin,
                                                   std::size_t word_end);

}  // namespace model
