#include "spelling/spell_checker.h"

#include <cassert>

namespace spelling {

SpellChecker::SpellChecker(std::unique_ptr<morphology::HunspellDictionary> dictionary)
    : dictionary_(std::move(dictionary)) {
  assert(dictionary_);
}

std::unique_ptr<SpellChecker> SpellChecker::ForLanguage(std::string_view tag) {
  std::unique_ptr<morphology::HunspellDictionary> dictionary =
      morphology::HunspellDictionary::OpenLanguage(tag);
  if (!dictionary) return nullptr;
  return std::make_unique<SpellChecker>(std::move(dictionary));
}

bool SpellChecker::IsCorrect(std::string_view word) {
  std::string form = CheckedForm(word);
  {
    const std::lock_guard lock(mutex_);
    if (accepted_.contains(form)) return true;
    if (auto found = verdicts_.find(form); found != verdicts_.end()) return found->second;
  }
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
  std::string form = CheckedForm(word);
  // The dictionary takes the word with its own rules of capitals; a word its
  // encoding cannot hold is still accepted as it stands.
  dictionary_->Add(form);
  const std::lock_guard lock(mutex_);
  verdicts_.clear();
  accepted_.insert(std::move(form));
}

std::vector<TextWord> SpellChecker::Misspellings(std::string_view text,
                                                 const spin::TMarkerSet& markers,
                                                 const std::atomic<bool>* cancel) {
  std::vector<TextWord> misspelt;
  for (const TextWord& word : WordsToCheck(text, markers)) {
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    if (!IsCorrect(text.substr(word.offset, word.length))) misspelt.push_back(word);
  }
  return misspelt;
}

}  // namespace spelling
