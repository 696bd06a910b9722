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

// German by its word order, endings and capitals, with the parts of speech
// the dictionary's stems allow (a verb's stem, and the word as its own
// stem: adjective or adverb; nothing for a word with a capital).
TEST(GuessPos, GermanSentences) {
  constexpr PosSet kVerbForm = kVerb | kAdjective | kAdverb;
  constexpr PosSet kAdjectiveForm = kAdjective | kAdverb;
  const struct {
    const char* sentence;
    PosSet formPos;
    PartOfSpeech expected;
  } cases[] = {
      // A capital at a sentence start: adjective, imperative or noun.
      {"[Starker] Regen überflutete das Dorf.", 0, kAdjective},
      {"[Öffne] das Fenster.", 0, kVerb},
      {"[Gießen] Sie den Boden.", 0, kVerb},
      {"[Bauern] bauen Reis an.", 0, kNoun},
      {"Es regnet. [Frisches] Brot riecht gut.", 0, kAdjective},
      // The finite verb after its subject or before a subject pronoun.
      {"Der Lehrer [erklärte] die Lektion.", kVerbForm, kVerb},
      {"Wir [sahen] einen Film.", kVerbForm, kVerb},
      {"Gestern [sahen] wir einen Film.", kVerbForm, kVerb},
      {"Bauern [bauen] Reis an.", kVerbForm, kVerb},
      {"Die Kinder [lachten], die Eltern nicht.", kVerbForm, kVerb},
      {"Sie hat das Haus [verändert].", kVerbForm, kVerb},
      // An adjective with its ending before its noun, also after "zu".
      {"Reis wächst auf [nassen] Feldern.", kVerbForm, kAdjective},
      {"Sie kauft Obst zu [fairen] Preisen.", kVerbForm, kAdjective},
      {"Die Preise sind im [alten] System hoch.", kVerbForm, kAdjective},
      {"Er spielt [jeden] Tag.", kVerbForm, kAdjective},
      // Without an ending: an adverb, but beside a copula.
      {"Der Mann ging [langsam] nach Hause.", kAdjectiveForm, kAdverb},
      {"Das Wasser war ziemlich [kalt].", kAdjectiveForm, kAdjective},
      {"Wenn die Luft [kühl] ist, gießen wir.", kAdjectiveForm, kAdjective},
      {"Er ist müde. Sie läuft [schnell].", kAdjectiveForm, kAdverb},
      {"Er hört ihnen [genau] zu.", kAdjectiveForm, kAdverb},
      {"Er spielt [wunderbar] Klavier.", kVerbForm, kAdverb},
      {"Die Teams bezahlen gute Arbeit [gern].", kVerbForm, kAdverb},
      {"Die Schüler schreiben [morgen] eine Prüfung.", kVerbForm, kAdverb},
      {"[Morgen] fahren wir weg.", 0, kAdverb},
      {"Wir sehen uns am [Morgen].", 0, kNoun},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const std::string sentence = c.sentence;
    const std::size_t open = sentence.find('['), close = sentence.find(']');
    const std::string text = sentence.substr(0, open) +
                             sentence.substr(open + 1, close - open - 1) +
                             sentence.substr(close + 1);
    PosQuery query;
    query.language = "de";
    query.word = sentence.substr(open + 1, close - open - 1);
    query.formPos = c.formPos;
    FillNeighbours(text, open, close - 1, query);
    EXPECT_EQ(GuessPos(query), c.expected);
  }
}

// The capitals of the German neighbours, in any script's letters, and none
// across a comma or a sentence's end.
TEST(FillNeighbours, GermanCapitals) {
  const struct {
    const char* text;
    const char* word;
    bool previous;
    bool next;
  } cases[] = {
      {"über Äpfel reden Öfen", "reden", true, true},
      {"die Straße, schöne Häuser", "schöne", false, true},
      {"Die Frau lacht. Heute", "lacht", true, false},
      {"»Hund« bellt »laut«", "bellt", true, false},
      {"well-Known goes", "goes", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    const std::size_t at = text.find(c.word);
    PosQuery query;
    query.language = "de";
    FillNeighbours(text, at, at + std::string(c.word).size(), query);
    EXPECT_EQ(query.previousCapital, c.previous);
    EXPECT_EQ(query.nextCapital, c.next);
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
