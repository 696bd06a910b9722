// Which of the words a context model proposes for a word in its sentence
// (model/context_ranker.h, Propose) may be offered beside the thesaurus'
// alternatives. A proposal is refused when it is
//  - not a word: a number, a symbol, an acronym ("NASA"), a single letter,
//    a word the dictionary does not know (a piece of one, "mon");
//  - a name: capitalised for a lower-case word, a word the dictionary
//    knows only capitalised, or anything at all for a word that is a name
//    itself (capitalised inside a sentence; in German, where every noun is
//    capitalised, one the thesaurus does not know);
//  - the word itself or another form of it (a lemma in common, "ran" for
//    "runs", or one the other's start, "brightness" for "bright");
//  - an antonym: a term of the word's senses marked as one, or (English)
//    opposed to it in WordNet ("dark" for "bright");
// and kept only when vouched for: a term of the word's senses, or near the
// word in the model's embeddings (a cosine of at least minSimilarity).
//
// Not thread-safe (the dictionary is not): one guard per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "thesaurus/word_candidates.h"

namespace morphology {
class HunspellDictionary;
}

namespace thesaurus {

class WordNetAntonyms;

enum class ProposalVerdict : std::uint8_t {
  kKept,
  kNotAWord,
  kName,
  kSameWord,
  kAntonym,
  kUnvouched,
};
// "kept", "not a word", "name", "same word", "antonym", "unvouched".
const char* VerdictName(ProposalVerdict verdict);

// How near two words are in meaning, in [-1, 1]: a model's embeddings.
using WordSimilarity = std::function<double(std::string_view a, std::string_view b)>;

struct ProposalGuardOptions {
  double minSimilarity = 0.35;
};

class ProposalGuard {
 public:
  // language: the thesaurus' ("en", "de", ...); dictionary (lemmas, names)
  // and antonyms (WordNet's, English) may be null, similarity empty (then
  // only the thesaurus vouches). All must outlive the guard.
  ProposalGuard(std::string language, morphology::HunspellDictionary* dictionary,
                const WordNetAntonyms* antonyms, WordSimilarity similarity,
                ProposalGuardOptions options = {});

  // The verdict on proposal in place of the word at sentence's bytes
  // [begin, end), whose thesaurus candidates are `candidates` (found with
  // keepSenses, so that every sense's terms are there; empty when the
  // thesaurus does not know the word).
  ProposalVerdict Judge(std::string_view sentence, std::size_t begin, std::size_t end,
                        const WordCandidates& candidates, std::string_view proposal);

  // The proposals kept, in their order, each once and none that is already
  // among the candidates; capitalised like the word when it starts with a
  // capital and the proposal does not.
  std::vector<std::string> Keep(std::string_view sentence, std::size_t begin, std::size_t end,
                                const WordCandidates& candidates,
                                const std::vector<std::string>& proposals);

 private:
  // The word's dictionary forms, lower case, the word itself among them.
  std::vector<std::string> LemmasOf(const std::string& folded);

  std::string language_;
  morphology::HunspellDictionary* dictionary_;
  const WordNetAntonyms* antonyms_;
  WordSimilarity similarity_;
  ProposalGuardOptions options_;
  std::string lemmasWord_;  // the word last judged for, folded, and its lemmas
  std::vector<std::string> wordLemmas_;
};

}  // namespace thesaurus
