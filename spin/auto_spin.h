// Auto-spin: builds variation groups from a thesaurus for every word of an
// article that has synonyms, for the writer to prune.
//
// A word (see word_runs.h) outside every existing group becomes a group of
// the word followed by up to maxSynonyms of its synonyms, in the markers
// given. Left alone are: words inside groups (and everything after an
// opening marker that is never closed), words of a protected word or phrase
// (matched word by word, case-insensitively), words with fewer than three
// letters, words with a digit (numbers, "3rd"), names (a word with a capital
// that does not start a sentence, or with a capital after its first letter),
// and stop words. Notes in parentheses are taken out of the synonyms; then
// synonyms containing a marker character, equal to the word apart from case,
// empty or repeated are left out; a word with none left
// stays as it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spin/marker_set.h"

namespace spin {

struct AutoSpinOptions {
  TMarkerSet markers;
  int maxSynonyms = 3;
  std::vector<std::string> protectedPhrases;  // one word or phrase each
  std::vector<std::string> stopWords;         // any case
  // Only words lying wholly within bytes [from, to) of the article are
  // wrapped (the program's selection); the rest of the article still decides
  // what is inside a group and where sentences start.
  std::size_t from = 0;
  std::size_t to = std::string_view::npos;
};

// The synonyms of a word as the thesaurus panel would show them (already
// capitalised when the word is), in the thesaurus' order; empty when none.
using SynonymSource = std::function<std::vector<std::string>(const std::string& word)>;

// One word replaced by its group: bytes [begin, end) of the article.
struct AutoSpinEdit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string group;
};

struct AutoSpinResult {
  std::string text;
  int wrapped = 0;                  // words that became groups
  std::vector<AutoSpinEdit> edits;  // in article order, one per wrapped word
};

AutoSpinResult AutoSpin(std::string_view article, const AutoSpinOptions& options,
                        const SynonymSource& synonymsOf);

}  // namespace spin
