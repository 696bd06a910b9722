// The part of speech of a word in its sentence, guessed without a model:
// from the parts of speech its forms allow (the dictionary's analysis and
// the thesaurus' senses) and from its neighbours — determiners, "to",
// auxiliaries and modals, pronouns, prepositions and degree adverbs in
// English; articles, "zu", capitals and endings in German; endings in
// Russian and Polish.
//
// Plain functions, no state; words are UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "thesaurus/senses.h"

namespace thesaurus {

struct PosQuery {
  std::string language;             // "en", "de", "ru", "pl", ...
  std::string word;                 // as written
  std::vector<std::string> before;  // the previous words, lower case, nearest last;
                                    // "." where a sentence ends
  std::vector<std::string> after;   // the next words, lower case, nearest first
  bool sentenceStart = false;
  PosSet formPos = 0;  // what the word's forms allow (0: not known: any)
  // How many senses of each part of speech the thesaurus has for the
  // word (noun, verb, adjective, adverb); all 0 when it does not say.
  std::array<int, 4> senseCounts{};
  // The part of speech the thesaurus gives most senses for the previous
  // and the next word (0: not known).
  PosSet previousPos = 0;
  PosSet nextPos = 0;
  // German: whether the previous and the next word are written with a
  // capital (nouns, and whatever starts a sentence).
  bool previousCapital = false;
  bool nextCapital = false;
};

// The most likely part of speech (one bit), or 0 when nothing is known.
PartOfSpeech GuessPos(const PosQuery& query);

// The part of speech a single word of a language looks like by itself (its
// ending, its capital in German); 0 when the language gives no sign. Used
// for the senses of thesauri that do not mark parts of speech.
PosSet PosByShape(std::string_view language, std::string_view word);

// The words around bytes [begin, end) of text, lower case, split as the
// guess wants them; sets before, after and sentenceStart of query, and in
// German previousCapital and nextCapital.
void FillNeighbours(std::string_view text, std::size_t begin, std::size_t end, PosQuery& query);

}  // namespace thesaurus
