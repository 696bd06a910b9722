// What the thesaurus does not say about its terms, from Debian's WordNet
// data (/usr/share/wordnet, package wordnet-base) for English: which senses
// are vulgar, offensive or derogatory (the usage domains "obscenity",
// "profanity", "disparagement", "ethnic slur"), which are archaic or trade
// names, and how often each word was seen in WordNet's tagged corpus (the
// signal for "rare"). Without the data every sense is plain and every word
// unseen.
//
// A sense is named by its key: its words, lower case, sorted, joined by
// "|" (WordNet's synsets are the English thesaurus' senses: a sense's
// synonyms and its headword are the synset's words).
//
// Loaded once, read-only afterwards: safe to share between threads.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace thesaurus {

class LexicalData {
 public:
  // The English data of the system, loaded at first use.
  static const LexicalData& English();
  // Loads from a WordNet "dict" folder; empty when it is missing.
  explicit LexicalData(const std::string& folder);
  LexicalData() = default;

  static std::string SenseKey(std::vector<std::string> words);

  bool Offensive(const std::string& senseKey) const { return offensive_.count(senseKey) > 0; }
  bool Archaic(const std::string& senseKey) const { return archaic_.count(senseKey) > 0; }
  bool TradeName(const std::string& senseKey) const { return tradeNames_.count(senseKey) > 0; }
  // False when no offensive, archaic or trade-name sense has the word (lower
  // case): then no sense key with it is any of those.
  bool InMarkedSense(const std::string& word) const { return markedWords_.count(word) > 0; }
  // How often the word (lower case, blanks between words) was tagged.
  int Count(const std::string& word) const;
  // How often the word was tagged as part of speech pos (senses.h letters:
  // 'n', 'v', 'a', 'r').
  int Count(const std::string& word, char pos) const;
  // How often the sense-th sense (from 1, WordNet's order, which the
  // English thesaurus keeps) of word as pos was tagged.
  int SenseCount(const std::string& word, char pos, int sense) const;
  // A word found only in archaic senses.
  bool ArchaicWord(const std::string& word) const { return archaicWords_.count(word) > 0; }
  bool Loaded() const { return !counts_.empty(); }

 private:
  // The tag counts of one word: in all, per part of speech (n, v, a, r)
  // and per sense of each (index sense − 1). One lookup answers them all.
  struct WordCounts {
    int total = 0;
    std::array<int, 4> pos{};
    std::array<std::vector<int>, 4> senses;
  };
  const WordCounts* CountsOf(const std::string& word) const;

  std::unordered_set<std::string> offensive_, archaic_, tradeNames_, archaicWords_, markedWords_;
  std::unordered_map<std::string, WordCounts> counts_;
};

}  // namespace thesaurus
