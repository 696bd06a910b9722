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
  // A word with a capital that does not start a sentence is a name and left
  // alone; off for languages that capitalise every noun (German), where the
  // source tells names apart. Capitals after the first letter still are.
  bool capitalIsName = true;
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

// The alternatives of a word where it stands, for a source that reads its
// neighbours. The span [begin, end) they replace starts as the word's and
// may grow over the words around it (a multi-word entry, an "a"/"an" that
// must agree); the group's first option is then the article's text of the
// span. Alternatives are used as given (capitals included), in order.
struct SpanAlternatives {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<std::string> alternatives;
};
using ContextSynonymSource =
    std::function<SpanAlternatives(std::string_view article, std::size_t begin, std::size_t end)>;

// AutoSpin with a source that sees the article. The same words are left
// alone; a grown span is taken only when it overlaps no earlier edit, no
// group, no protected word and lies within [from, to), and the words it
// covers are not wrapped again.
AutoSpinResult AutoSpin(std::string_view article, const AutoSpinOptions& options,
                        const ContextSynonymSource& alternativesAt);

}  // namespace spin
