/*
 * Chooses which alternatives for a word survive and in what order, on log-probabilities where
 * higher is better, and cuts out the sentence around a word. KeepByTunedFit builds on KeepByFit:
 * it lowers the proposals' fits, lets KeepByFit select, then reorders the survivors and moves one
 * to the front. TuningOf supplies the weights for that from the vocabulary size.
 */
#include "model/fit_quality.h"

#include <algorithm>
#include <cmath>

namespace model {
namespace {

// Mean log-probabilities per piece, chosen on the English trial set: the
// floor below which a word fits nowhere near, the margin behind the best.
struct Limits {
  double floor;
  double margin;
};
constexpr Limits kStrict{-8.0, 2.0};
constexpr Limits kBalanced{-11.0, 4.0};
constexpr Limits kAdventurous{-15.0, 7.0};

constexpr std::size_t kSentenceReach = 600;

bool EndsSentence(char c) { return c == '.' || c == '!' || c == '?' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<FitQuality> ParseFitQuality(const std::string& name) {
  if (name == "strict") return FitQuality::kStrict;
  if (name == "balanced") return FitQuality::kBalanced;
  if (name == "adventurous") return FitQuality::kAdventurous;
  return std::nullopt;
}

std::vector<std::size_t> KeepByFit(const std::vector<double>& fits, FitQuality quality,
                                   double floorShift) {
  const Limits limits = quality == FitQuality::kStrict     ? kStrict
                        : quality == FitQuality::kBalanced ? kBalanced
                                                           : kAdventurous;
  std::vector<std::size_t> order;
  double best = -INFINITY;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    // Drops unscored alternatives, which carry negative infinity, and NaN, which would break the
    // ordering the sort relies on.
    if (std::isfinite(fits[i])) {
      order.push_back(i);
      best = std::max(best, fits[i]);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return fits[a] > fits[b]; });
  // Both bounds are inclusive. Balanced with a best of -3 keeps down to -7, since the margin is
  // tighter there than the floor of -11; with a best of -9 the floor decides.
  std::erase_if(order, [&](std::size_t i) {
    return fits[i] < limits.floor - floorShift || fits[i] < best - limits.margin;
  });
  return order;
}

ModelTuning TuningOf(int vocab_size) {
  ModelTuning tuning;
  constexpr int kEnglishVocabulary = 30522;
  if (vocab_size > 100000) {
    // Measured only without proposals and without the cosines.
    tuning.proposals = false;
    tuning.cosineWeight = 0;
    tuning.firstOrderWeight = 0;
    tuning.firstCosineWeight = 0;
  }
  // A vocabulary of 250,002 gives ln(8.19), about 2.1. Smaller ones keep 0, as their logarithm
  // would be negative and raise the floors.
  if (vocab_size > kEnglishVocabulary) {
    tuning.floorShift = std::log(static_cast<double>(vocab_size) / kEnglishVocabulary);
  }
  return tuning;
}

std::vector<std::size_t> KeepByTunedFit(std::vector<double> fits, std::size_t proposed,
                                        const std::vector<double>& similarities,
                                        const ModelTuning& tuning, FitQuality quality) {
  // The first place's scores, from the fits as they come.
  std::vector<double> first = fits;
  for (std::size_t i = 0; i < first.size(); ++i) {
    first[i] += i < similarities.size() ? tuning.firstCosineWeight * similarities[i] : 0;
    // At the default weight of 1.5 the word at place 0 loses nothing and the one at place 1 loses
    // 1.5 x ln 2, about 1.04.
    first[i] -= i < proposed ? tuning.firstOrderWeight * std::log1p(static_cast<double>(i))
                             : tuning.firstProposalMargin;
  }
  // Must come after first is copied, or proposals would bear both margins in the contest for the
  // first place.
  for (std::size_t i = proposed; i < fits.size(); ++i) fits[i] -= tuning.proposalMargin;
  std::vector<std::size_t> kept = KeepByFit(fits, quality, tuning.floorShift);
  std::vector<double> order = fits;
  for (std::size_t i = 0; i < order.size() && i < similarities.size(); ++i) {
    order[i] += tuning.cosineWeight * similarities[i];
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [&](std::size_t a, std::size_t b) { return order[a] > order[b]; });
  // The first place to the best by its own scores (the earliest of equals).
  const auto best = std::max_element(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
    // Among equal scores the later index counts as smaller, so the earliest wins wherever it
    // stands in kept.
    return first[a] < first[b] || (first[a] == first[b] && a > b);
  });
  // Rotating keeps the others in order: {3, 1, 0} with 0 as the best becomes {0, 3, 1}.
  if (best != kept.end()) std::rotate(kept.begin(), best, best + 1);
  return kept;
}

std::pair<std::size_t, std::size_t> SentenceAround(const std::string& text, std::size_t word_begin,
                                                   std::size_t word_end) {
  std::size_t begin = word_begin;
  // The comparison keeps the unsigned subtraction from wrapping for a word near the start.
  const std::size_t low = word_begin > kSentenceReach ? word_begin - kSentenceReach : 0;
  while (begin > low && !EndsSentence(text[begin - 1])) --begin;
  std::size_t end = word_end;
  const std::size_t high = std::min(text.size(), word_end + kSentenceReach);
  while (end < high && !EndsSentence(text[end])) ++end;
  // Takes in one closing mark, so "Really?!" ends after the '?'. A line break stays outside.
  if (end < text.size() && (text[end] == '.' || text[end] == '!' || text[end] == '?')) ++end;
  // Never cut a UTF-8 character: the reach may stop inside one.
  while (begin > 0 && begin < word_begin &&
         (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) {
    ++begin;
  }
  // The end moves back where the beginning moved forward, so the slice only shrinks, and never
  // into the word. An end on the second byte of "ж" steps back and leaves that letter out.
  while (end < text.size() && end > word_end &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return {begin, end};
}

}  // namespace model
