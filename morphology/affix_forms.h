// Inflection by a dictionary's own affix rules, for languages whose
// Hunspell dictionary has no morphological data (German, Russian, Polish,
// ...): the form of a word is the suffix rule that makes it from its
// dictionary form, and another word takes the same form by a rule of its
// own that ends the same way.
//
// Analysis: the original word W has dictionary form L (Hunspell's stem) and
// was made by rule r of L's flags (strip, add, condition). Generation: among
// the rules of the synonym S's flags that apply to S, the one of the same
// flag and the same strip and add, else one adding the same ending, else one making the same change
// once shared letters are set aside ("ать" → "ал" is "ить" → "ил"); no rule, or two equally good
// rules making different forms, gives nothing. German and Polish nouns of one declension share a
// flag, so they inflect alike; where declensions differ the ending decides.
//
// Reads the .aff and .dic files once; read-only afterwards (any thread).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "morphology/hunspell_dictionary.h"

namespace morphology {

class AffixForms {
 public:
  // Loads the rules and entries of the dictionary's files.
  explicit AffixForms(const DictionaryFiles& files);

  // synonym (a dictionary form, UTF-8) in the form that word has as a form
  // of lemma; nullopt when no rule of the synonym's makes it.
  std::optional<std::string> Inflect(std::string_view synonym, std::string_view word,
                                     std::string_view lemma) const;

  // Whether the dictionary lists word as a dictionary form.
  bool IsEntry(std::string_view word) const { return flags_.count(std::string(word)) > 0; }

  struct Rule {
    std::u32string strip, add;
    std::vector<std::u32string> condition;  // one set of characters per place
    std::vector<bool> negated;
    int index = 0;  // place within its flag
    char32_t flag = 0;
  };

 private:
  std::unordered_map<char32_t, std::vector<Rule>> suffixes_;
  std::unordered_map<std::string, std::u32string> flags_;  // entry → its flags (all homonyms)
};

// The affix forms of a language tag's dictionary, loaded at first use and
// kept; nullptr when the system has no dictionary for it.
std::shared_ptr<const AffixForms> SharedAffixForms(std::string_view tag);

}  // namespace morphology
