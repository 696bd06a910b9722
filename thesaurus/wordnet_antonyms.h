// WordNet's antonyms (Debian's wordnet-base, /usr/share/wordnet), for
// English words whatever the thesaurus says: a word's direct antonyms (the
// words of every synset its synsets are opposed to, "hot" → "cold") and,
// for an adjective of a cluster, its head's ("torrid" → "cold").
//
// Loaded once at first use, read-only afterwards: safe to share between
// threads. Without the data no word has an antonym.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace thesaurus {

class WordNetAntonyms {
 public:
  static const WordNetAntonyms& English();
  // Loads from a WordNet "dict" folder; empty when it is missing.
  explicit WordNetAntonyms(const std::string& folder);

  // Whether a and b (lower case, blanks between words) are opposed in any
  // of their senses.
  bool Opposed(const std::string& a, const std::string& b) const;
  bool Loaded() const { return !antonyms_.empty(); }

 private:
  std::unordered_map<std::string, std::unordered_set<std::string>> antonyms_;
};

}  // namespace thesaurus
