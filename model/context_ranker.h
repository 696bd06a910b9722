// How well words fit a place in a sentence, by a masked language model:
// the ranking of a thesaurus' alternatives, and substitutes the model
// proposes from its own vocabulary. It knows no thesaurus: candidate
// strings in, scores out.
//
// A candidate's fit is the mean of its pieces' log-probabilities (natural
// logarithm) in the target's place; a candidate of k pieces is read from a
// pass with k masks where the target stood (the masked scheme), or at the
// target's own pieces in a pass that sees it (the visible scheme, one pass
// for all candidates), or the mean of the two (mixed). Higher fits better;
// 0 is certainty.
//
// The visible pass of a sentence is kept for the next call on the same
// sentence (every word of a sentence shares it), so ranking all the words
// of an article costs one pass per sentence and one per word only in the
// masked scheme.
//
// Holds references to a model and its tokenizer, which must outlive it.
// Const: one ranker may serve several threads (the kept pass is guarded).
#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/masked_language_model.h"
#include "model/tokenizer.h"

namespace model {

enum class FitScheme { kMasked, kVisible, kMixed };

struct FitOptions {
  FitScheme scheme = FitScheme::kMasked;
  // Pieces combine by their mean log-probability (true) or their sum, the
  // log of the product (false), which favours short candidates.
  bool mean = true;
};

struct Proposal {
  std::string word;
  double fit = 0;
};

class ContextRanker {
 public:
  ContextRanker(const MaskedLanguageModel& model, const Tokenizer& tokenizer);

  // The fit of each candidate in place of sentence's bytes [begin, end);
  // minus infinity for a candidate of no pieces or more than 12, and for a
  // phrase that holds the target word itself ("coin bank" for "bank"),
  // whose pieces would be read as the word it replaces.
  // Throws ModelError when the span is empty or outside the sentence.
  std::vector<double> Fit(std::string_view sentence, size_t begin, size_t end,
                          const std::vector<std::string>& candidates,
                          const FitOptions& options = {}) const;

  // Up to count words of the model's vocabulary that fit the place best,
  // best first: whole words of letters only, never the target itself. The
  // scheme says which pass proposes: the masked one, the one that sees the
  // target (which keeps to its sense), or both.
  std::vector<Proposal> Propose(std::string_view sentence, size_t begin, size_t end, int count,
                                FitScheme scheme = FitScheme::kMasked) const;

  // The cosine of two words' input embeddings (the mean over their pieces),
  // in [-1, 1]: how near the model holds their meanings, whatever the
  // sentence. Words the tokenizer cannot read are 0 apart.
  double Similarity(std::string_view a, std::string_view b) const;

 private:
  struct Place {
    std::vector<int> left;    // ids before the target, the start token first
    std::vector<int> right;   // ids after it, the end token last
    std::vector<int> target;  // the target's own ids
  };
  Place PlaceOf(std::string_view sentence, size_t begin, size_t end) const;
  std::vector<int> PiecesInPlace(std::string_view sentence, size_t begin, size_t end,
                                 const std::string& candidate) const;
  // Log-probabilities [rows.size(), vocab] at rows of a pass over ids.
  Matrix LogProbabilities(const std::vector<int>& ids, const std::vector<int>& rows) const;
  // The same at every row of ids, kept for the next call with the same ids.
  Matrix VisibleLogProbabilities(const std::vector<int>& ids, const std::vector<int>& rows) const;

  const MaskedLanguageModel& model_;
  const Tokenizer& tokenizer_;
  mutable std::mutex kept_mutex_;
  mutable std::vector<int> kept_ids_;
  mutable Matrix kept_;
};

}  // namespace model
