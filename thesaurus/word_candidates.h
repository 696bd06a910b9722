// The alternatives of one word in its sentence: the layer between the
// thesaurus (senses, parts of speech, relations) and whoever ranks or shows
// them (auto-spin, the synonym view, a context model).
//
// Find(sentence, word) proceeds in this order:
//  1. The span: a hyphenated word ("well-drained") or a multi-word entry of
//     the thesaurus starting at the word ("throw away", "threw away") is
//     taken whole; a word inside a hyphenated compound that the thesaurus
//     does not know whole gets nothing (it is never split).
//  2. The headword: the span as it stands, in lower case, then by its
//     dictionary forms ("companies" → "company", "threw away" → "throw
//     away").
//  3. The part of speech of the word in the sentence (pos_guess.h); the
//     senses that cannot be it are dropped (kept, marked, for the view).
//  4. Every term of the remaining senses, never an antonym, a name for a
//     word that is not one, an acronym, symbol, abbreviation or number, nor
//     (unless the filter is off) a vulgar, offensive or derogatory term.
//  5. Each term in the word's form (analysis of the word, the term generated
//     with it, only forms the dictionary accepts), capitals as the word's;
//     a multi-word term inflects its head. A term with no such form stays in
//     its dictionary form, marked (inflected = false).
//  6. Ordered without a model: sense order (the thesaurus' order is most
//     likely first), within a sense synonyms, then similar, then broader
//     terms; rare words after common ones. A term that is the word itself
//     in another form is left out.
//
// Not thread-safe: one finder per thread (it caches lookups). The finder
// holds references to the thesaurus and the dictionary; both must outlive it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "thesaurus/senses.h"
#include "thesaurus/thesaurus_access.h"

namespace morphology {
class HunspellDictionary;
}

namespace thesaurus {

class LexicalData;

struct Candidate {
  std::string text;  // what replaces the span: in the word's form, capitals as the word's
  std::string term;  // the thesaurus' term, dictionary form, without notes
  std::string note;  // the thesaurus' notes of the term ("ugs.", "pot."), "" when none
  int sense = 0;     // index into WordCandidates::senses
  PosSet pos = 0;    // the sense's parts of speech
  Relation relation = Relation::kSynonym;
  bool inflected = true;  // false: no form like the word's exists; text is the term
  double rarity = 0;      // 0 common … 1 rare or archaic (see word_candidates.cpp)
  // A context model's own word that passed its guard (proposal_guard.h),
  // not the thesaurus'; never set by the finder.
  bool proposed = false;
};

struct WordCandidates {
  std::size_t begin = 0;              // the span replaced, bytes of the sentence; may cover
  std::size_t end = 0;                // several words and a preceding "a"/"an"
  std::string headword;               // the thesaurus headword found, "" when none
  PosSet guessedPos = 0;              // the parts of speech the word may have here
  std::vector<Sense> senses;          // all senses of the headword, thesaurus order
  std::vector<bool> senseFits;        // per sense: its part of speech can be the word's
  std::vector<Candidate> candidates;  // best first, no two alike
};

struct CandidateOptions {
  bool filterOffensive = true;  // leave out vulgar, offensive, derogatory terms
  bool broaderTerms = true;     // offer generic terms after the synonyms
  bool guessPos = true;         // drop senses of another part of speech
  bool useLemmas = true;        // look the word up by its dictionary forms
  bool inflect = true;          // offer terms in the word's form
  bool orderByRarity = true;    // rare words after common ones
  bool orderBySense = true;     // the likeliest sense's terms first (else all senses alike)
  bool keepSenses = true;       // fill senses and senseFits (the view); off for auto-spin
  // At most this many candidates in the word's form (and the uninflected
  // ones ranked among them); 0: all. Auto-spin wants only its first few.
  std::size_t limit = 0;
};

class CandidateFinder {
 public:
  // language: "en", "de", ... (the thesaurus'); dictionary may be null (no
  // lemmas, no forms: terms in dictionary form, marked).
  CandidateFinder(ThesaurusAccess& thesaurus, std::string language,
                  morphology::HunspellDictionary* dictionary);
  ~CandidateFinder();
  CandidateFinder(const CandidateFinder&) = delete;
  CandidateFinder& operator=(const CandidateFinder&) = delete;

  // The alternatives of the word at bytes [begin, end) of sentence (UTF-8;
  // the sentence may be a whole article: only the neighbourhood is read).
  WordCandidates Find(std::string_view sentence, std::size_t begin, std::size_t end,
                      const CandidateOptions& options = {});

  const std::string& Language() const { return language_; }

 private:
  struct Impl;
  ThesaurusAccess& thesaurus_;
  std::string language_;
  morphology::HunspellDictionary* dictionary_;
  std::unique_ptr<Impl> impl_;
};

// The English article that agrees with `next`: "an" before a vowel sound
// (as far as spelling tells it), else "a"; capitalised when `article` is
// ("A", "An"). The layer's own rule for the "a"/"an" it widens a span by.
std::string AgreeingArticle(std::string_view article, std::string_view next);

// Where a context model proposes its own words for a span the layer found
// in text: the span itself when it is one word; the word alone when the
// span is only that word after the "a"/"an" the layer takes along
// (English), `article` then the article as written. None for a hyphenated
// word or a span of several words.
struct ProposalPlace {
  std::size_t begin = 0;  // the word, bytes of text
  std::size_t end = 0;
  std::string article;  // "" when the span is the word itself
};
std::optional<ProposalPlace> ProposalPlaceOf(const std::string& language, std::string_view text,
                                             std::size_t begin, std::size_t end);

// A word proposed for place's word as it replaces the whole span: after
// the article that agrees with it, when the span has one.
std::string InSpan(const ProposalPlace& place, const std::string& word);

// InSpan of each word, none that is already a candidate.
std::vector<std::string> ForSpan(const ProposalPlace& place, const std::vector<std::string>& words,
                                 const WordCandidates& candidates);

}  // namespace thesaurus
