// English inflection over a Hunspell dictionary: what form a word is in
// and the same form of another word ("looked" is the past of "look";
// "glance" in that form is "glanced").
//
// The Debian English dictionary has no morphological data, so forms are
// made by the spelling rules of English (-s/-es/-ies, -ed/-d/-ied, -ing
// with a dropped "e" or a doubled consonant, -er/-est) and the irregular
// words of a built-in table, and kept only when the dictionary accepts
// them: "running" ("runing" is refused), "larger", "went", "children".
// Words are lower case; capitals are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morphology {

class HunspellDictionary;

enum class EnglishForm : std::uint8_t {
  kBase,         // "run", "house", "big"
  kPlural,       // "houses"
  kThird,        // "runs"
  kPast,         // "ran"
  kParticiple,   // "run" (has run), "taken"
  kGerund,       // "running"
  kComparative,  // "bigger"
  kSuperlative,  // "biggest"
};

struct EnglishReading {
  std::string lemma;
  EnglishForm form = EnglishForm::kBase;
  bool operator==(const EnglishReading&) const = default;
};

// Every reading of word: the inflected ones (regular past forms give both
// kPast and kParticiple), then the word itself as kBase when the dictionary
// knows it.
std::vector<EnglishReading> AnalyzeEnglish(std::string_view word, HunspellDictionary& dictionary);

// lemma in form, a form the dictionary accepts; nullopt when there is none
// ("information" has no plural). Multi-word lemmas inflect their head: the
// first word of a verb phrase ("throw away" → "threw away"), the last of a
// noun ("foot race" → "foot races"). Adjectives without a form of their own
// take "more"/"most" ("more intelligent").
std::optional<std::string> InflectEnglish(std::string_view lemma, EnglishForm form,
                                          HunspellDictionary& dictionary);

}  // namespace morphology
