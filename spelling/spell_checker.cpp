/*
 * Decides whether a word is correct in three steps: the accepted words, the kept verdicts, then
 * the Hunspell dictionary. Words pass through CheckedForm first, so both kinds of apostrophe share
 * one entry. mutex_ guards the two tables and is not held while the dictionary works, as that has
 * a lock of its own.
 */
#include "spelling/spell_checker.h"

#include <cassert>

#include "morphology/shared_dictionaries.h"
#include "spin/char_case.h"
#include "spin/utf8.h"

namespace spelling {

SpellChecker::SpellChecker(std::shared_ptr<morphology::HunspellDictionary> dictionary)
    : dictionary_(std::move(dictionary)) {
  assert(dictionary_);
}

std::unique_ptr<SpellChecker> SpellChecker::ForLanguage(std::string_view tag) {
  std::shared_ptr<morphology::HunspellDictionary> dictionary = morphology::SharedDictionary(tag);
  if (!dictionary) return nullptr;
  return std::make_unique<SpellChecker>(std::move(dictionary));
}

bool SpellChecker::IsCorrect(std::string_view word) {
  std::string form = CheckedForm(word);
  {
    const std::lock_guard lock(mutex_);
    // Must come before the verdicts: Accept leaves an earlier false verdict in place, and it would
    // win otherwise.
    if (IsAccepted(form)) return true;
    if (auto found = verdicts_.find(form); found != verdicts_.end()) return found->second;
  }
  // Looked up without the lock, so other threads can go on reading kept verdicts. Two threads may
  // look up the same word at once; emplace then keeps the first entry.
  const bool correct = dictionary_->Spell(form);
  const std::lock_guard lock(mutex_);
  if (verdicts_.size() >= kMostVerdicts) verdicts_.clear();
  verdicts_.emplace(std::move(form), correct);
  return correct;
}

std::vector<std::string> SpellChecker::Suggestions(std::string_view word, std::size_t most) {
  std::vector<std::string> list = dictionary_->Suggest(CheckedForm(word));
  if (list.size() > most) list.resize(most);
  return list;
}

void SpellChecker::Accept(std::string_view word) {
  // Kept beside the dictionary, which other layers share: the writer's words
  // are no forms for them to offer.
  std::string form = CheckedForm(word);
  const std::lock_guard lock(mutex_);
  accepted_.insert(std::move(form));
}

bool SpellChecker::IsAccepted(const std::string& form) const {
  if (accepted_.contains(form)) return true;
  // At the start of a sentence: the word with a capital.
  std::size_t end = 0;
  const char32_t first = spin::DecodeUtf8(form, end);
  // Only the first letter is lowered: with brakvel accepted, Brakvel passes this test and BRAKVEL
  // does not, and an accepted Brakvel does not admit brakvel.
  if (!spin::IsUpperCase(first)) return false;
  std::string lowered;
  spin::AppendUtf8(lowered, spin::LowerCase(first));
  lowered.append(form, end);
  return accepted_.contains(lowered);
}

std::vector<TextWord> SpellChecker::Misspellings(std::string_view text,
                                                 const spin::TMarkerSet& markers,
                                                 const std::atomic<bool>* cancel) {
  std::vector<TextWord> misspelt;
  for (const TextWord& word : WordsToCheck(text, markers)) {
    // Tested between lookups, not while the text is split into words; relaxed order is enough, as
    // no other data is read on the strength of the flag.
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    if (!IsCorrect(text.substr(word.offset, word.length))) misspelt.push_back(word);
  }
  return misspelt;
}

}  // namespace spelling
