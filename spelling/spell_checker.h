// SpellChecker: the verdicts of one language's Hunspell dictionary on the
// words of articles, with the writer's own words accepted beside it.
//
// Every verdict is kept, so an article is looked up in the dictionary once
// per distinct word: checking it again after an edit costs a tokenising pass
// and hash lookups. Words accepted at run time (the personal dictionary's,
// "Add to dictionary") count as correct from then on, as written or with a
// capital at the start of a sentence; they stay out of the dictionary,
// which the morphology shares.
//
// Thread safety: every member may be called from any thread at once; a
// background check and the user interface share one checker.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "morphology/hunspell_dictionary.h"
#include "spelling/spell_words.h"
#include "spin/marker_set.h"

namespace spelling {

class SpellChecker {
 public:
  // dictionary is not null; it may be shared (the words accepted are added
  // to it).
  explicit SpellChecker(std::shared_ptr<morphology::HunspellDictionary> dictionary);

  // The process's shared dictionary of a language tag ("en", "de_DE",
  // "pt-PT"); nullptr when none is installed.
  static std::unique_ptr<SpellChecker> ForLanguage(std::string_view tag);

  // The dictionary's name: "en_US".
  const std::string& Name() const { return dictionary_->Name(); }

  bool IsCorrect(std::string_view word);
  // Corrections of a misspelt word, best first, at most `most`.
  std::vector<std::string> Suggestions(std::string_view word, std::size_t most = 8);
  // Accepts word from now on, as the dictionary's own would be.
  void Accept(std::string_view word);

  // The misspelt words of `text` (WordsToCheck's words the dictionary does
  // not accept), in text order. When `cancel` becomes true the check stops
  // and returns what it found so far.
  std::vector<TextWord> Misspellings(std::string_view text, const spin::TMarkerSet& markers,
                                     const std::atomic<bool>* cancel = nullptr);

 private:
  // word or, with a capital first, the word in lower case was accepted.
  // Called with mutex_ held.
  bool IsAccepted(const std::string& form) const;

  // More distinct words than any article has; past it the verdicts start afresh.
  static constexpr std::size_t kMostVerdicts = 1 << 18;

  std::shared_ptr<morphology::HunspellDictionary> dictionary_;
  std::mutex mutex_;  // guards the two sets below
  std::unordered_map<std::string, bool> verdicts_;
  std::unordered_set<std::string> accepted_;
};

}  // namespace spelling
