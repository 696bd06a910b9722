#include "thesaurus/pos_guess.h"

#include <gtest/gtest.h>

#include <string>

namespace thesaurus {
namespace {

// The guess for the marked word ("[...]") of each sentence, with the
// parts of speech the word's senses may have.
TEST(GuessPos, FixedSentences) {
  const struct {
    const char* language;
    const char* sentence;
    std::array<int, 4> senses;  // noun, verb, adjective, adverb
    PartOfSpeech expected;
  } cases[] = {
      {"en", "I want to [look] at it.", {10, 10, 0, 0}, kVerb},
      {"en", "She gave him a [look].", {10, 10, 0, 0}, kNoun},
      {"en", "They will [run] home.", {16, 41, 0, 0}, kVerb},
      {"en", "He went for a [run] before work.", {16, 41, 0, 0}, kNoun},
      {"en", "The [side] of the road.", {15, 5, 3, 0}, kNoun},
      {"en", "It is very [bright] today.", {0, 0, 11, 1}, kAdjective},
      {"en", "A [bright] boy.", {0, 0, 11, 1}, kAdjective},
      {"en", "We [finally] left.", {0, 0, 0, 3}, kAdverb},
      {"en", "You can [change] it.", {10, 10, 0, 0}, kVerb},
      {"en", "A [change] of plan.", {10, 10, 0, 0}, kNoun},
      {"de", "Wir kaufen das [Haus] morgen.", {}, kNoun},
      {"de", "Er läuft [schnell] nach Hause.", {}, kAdverb},
      {"de", "Das Auto ist [schnell].", {}, kAdjective},
      {"de", "Sie versuchen zu [laufen].", {}, kVerb},
      {"ru", "Это [красивый] дом.", {}, kAdjective},
      {"ru", "Он [читает] книгу.", {}, kVerb},
      {"ru", "Мы видим [дом].", {}, kNoun},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const std::string sentence = c.sentence;
    const std::size_t open = sentence.find('['), close = sentence.find(']');
    const std::string text = sentence.substr(0, open) +
                             sentence.substr(open + 1, close - open - 1) +
                             sentence.substr(close + 1);
    PosQuery query;
    query.language = c.language;
    query.word = sentence.substr(open + 1, close - open - 1);
    query.senseCounts = c.senses;
    FillNeighbours(text, open, close - 1, query);
    EXPECT_EQ(GuessPos(query), c.expected);
  }
}

TEST(GuessPos, OnlyWhatTheFormsAllow) {
  PosQuery query;
  query.language = "en";
  query.word = "runs";
  query.before = {"the"};  // a noun's place ...
  query.formPos = kVerb;   // ... but the word can only be a verb here
  query.senseCounts = {16, 41, 0, 0};
  EXPECT_EQ(GuessPos(query), kVerb);
  query.formPos = 0;
  query.senseCounts = {};
  query.language = "xx";  // nothing known at all
  EXPECT_EQ(GuessPos(query), kNoun);
}

}  // namespace
}  // namespace thesaurus
