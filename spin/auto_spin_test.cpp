#include "spin/auto_spin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "spin/stop_words.h"

namespace spin {
namespace {

// A small thesaurus; a capitalised word gets capitalised synonyms, as in the
// synonym panel.
const std::map<std::string, std::vector<std::string>> kThesaurus = {
    {"happy", {"glad", "merry", "cheerful", "joyful"}},
    {"dog", {"hound", "Dog", "pooch", "canine"}},
    {"quick", {"fast", "rap<id", "swift", "qu|ick", "fast"}},
    {"garden", {" yard ", "", "plot"}},
    {"walk", {"stroll"}},
    {"new", {"fresh"}},
    {"york", {"yorkshire"}},
    {"paris", {"capital"}},
    {"there", {"thither"}},
    {"more", {"Thomas More"}},
    {"even", {"fifty-fifty"}},
    {"the", {"this"}},
    {"straße", {"Weg", "Gasse"}},
    {"fünf", {"5"}},
    {"nothing", {"nothing", "NOTHING"}},
    {"calm", {"quiet (ugs.)", "(der)  still", "calm (Hauptform)", "(note)", "serene (a"}},
};

std::vector<std::string> Lookup(const std::string& word) {
  std::string lower;
  for (char c : word) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  auto it = kThesaurus.find(word);
  const bool retried = it == kThesaurus.end();
  if (retried) it = kThesaurus.find(lower);
  if (it == kThesaurus.end()) return {};
  std::vector<std::string> out = it->second;
  if (lower != word && !word.empty()) {  // capitalise like the panel
    for (std::string& s : out) {
      if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    }
  }
  return out;
}

struct Case {
  const char* article;
  const char* expected;
  int wrapped;
  int style = 0;
  int maxSynonyms = 3;
};

TEST(AutoSpin, WrapsWordsWithTheirSynonyms) {
  const Case cases[] = {
      // K respected, thesaurus order kept.
      {"a happy dog", "a <happy~glad~merry~cheerful> <dog~hound~pooch~canine>", 2},
      {"a happy dog", "a <happy~glad> <dog~hound>", 2, 0, 1},
      // The word itself (any case), marker characters, blanks, empties and repeats left out.
      {"quick garden", "<quick~fast~swift~qu|ick> <garden~yard~plot>", 2},
      {"nothing here", "nothing here", 0},
      // Notes in parentheses are not text for a copy.
      {"calm", "<calm~quiet~still~serene (a>", 1},
      // Existing groups, and an opening marker never closed, are left alone.
      {"<happy~sad> dog", "<happy~sad> <dog~hound~pooch~canine>", 1},
      {"dog <happy <walk~run>> happy",
       "<dog~hound~pooch~canine> <happy <walk~run>> "
       "<happy~glad~merry~cheerful>",
       2},
      {"walk <happy walk", "<walk~stroll> <happy walk", 1},
      // Capitals: a sentence start is capitalised by the panel's rule; a
      // capital inside a sentence is a name; a capital inside a word too.
      {"Happy dog. \"Walk\" now!\nDog",
       "<Happy~Glad~Merry~Cheerful> <dog~hound~pooch~canine>. "
       "\"<Walk~Stroll>\" now!\n<Dog~Hound~Pooch~Canine>",
       4},
      {"we met Paris and DOg", "we met Paris and DOg", 0},
      // Short words, numbers and stop words.
      {"the dog has 3 dogs, 4th walk",
       "the <dog~hound~pooch~canine> has 3 dogs, 4th "
       "<walk~stroll>",
       2},
      {"There the walk", "There the <walk~stroll>", 1},
      {"Even more walk", "Even more <walk~stroll>", 1},
      // Other marker styles; synonyms with the style's markers are left out.
      {"quick dog", "{quick|fast|rap<id|swift} {dog|hound|pooch|canine}", 2, 2},
      {"happy walk", "[happy-glad-merry-cheerful] [walk-stroll]", 2, 4},
      // Letters of other scripts.
      {"die straße war lang", "die <straße~Weg~Gasse> war lang", 1},
  };
  for (const Case& c : cases) {
    AutoSpinOptions options;
    options.markers = MarkerStyle(c.style);
    options.maxSynonyms = c.maxSynonyms;
    for (std::string_view w : StopWords("en")) options.stopWords.emplace_back(w);
    const AutoSpinResult result = AutoSpin(c.article, options, Lookup);
    EXPECT_EQ(result.text, c.expected) << c.article;
    EXPECT_EQ(result.wrapped, c.wrapped) << c.article;
  }
}

TEST(AutoSpin, ProtectedWordsAndPhrasesStay) {
  AutoSpinOptions options;
  options.markers = MarkerStyle(0);
  options.protectedPhrases = {"new york", "HAPPY"};
  const AutoSpinResult result =
      AutoSpin("new  York and new walk, happy dog, york", options, Lookup);
  EXPECT_EQ(result.text,
            "new  York and <new~fresh> <walk~stroll>, happy <dog~hound~pooch~canine>, "
            "<york~yorkshire>");
  EXPECT_EQ(result.wrapped, 4);
}

// A part of the article (the program's selection): only words wholly inside
// it are wrapped, while the text around still decides sentence starts and
// groups; every wrapped word is reported with its place in the article.
TEST(AutoSpin, OnlyWordsWithinTheRangeAndTheirPlaces) {
  const std::string article = "Dog. Happy <walk happy> dog walk";
  struct RangeCase {
    std::size_t from, to;
    const char* expected;
  } cases[] = {
      {5, 10, "Dog. <Happy~Glad~Merry~Cheerful> <walk happy> dog walk"},  // a sentence start
      {12, 22, "Dog. Happy <walk happy> dog walk"},                       // inside a group
      {25, 30, "Dog. Happy <walk happy> dog walk"},                       // parts of words only
      {24, std::string::npos, "Dog. Happy <walk happy> <dog~hound~pooch~canine> <walk~stroll>"},
  };
  for (const RangeCase& c : cases) {
    AutoSpinOptions options;
    options.markers = MarkerStyle(0);
    options.from = c.from;
    options.to = c.to;
    const AutoSpinResult result = AutoSpin(article, options, Lookup);
    EXPECT_EQ(result.text, c.expected) << c.from;
    // Applying the edits from the last to the first gives the same text.
    std::string applied = article;
    for (auto it = result.edits.rbegin(); it != result.edits.rend(); ++it) {
      EXPECT_GE(it->begin, c.from);
      EXPECT_LE(it->end, c.to);
      applied.replace(it->begin, it->end - it->begin, it->group);
    }
    EXPECT_EQ(applied, result.text) << c.from;
    EXPECT_EQ(static_cast<int>(result.edits.size()), result.wrapped);
  }
}

// A source that sees the article: it may claim the words around the word
// ("a" before it, "away" after it), never over an earlier edit, a group or
// a protected word.
TEST(AutoSpin, SpansGrowOverNeighbours) {
  const ContextSynonymSource source = [](std::string_view article, std::size_t begin,
                                         std::size_t end) {
    const std::string word(article.substr(begin, end - begin));
    SpanAlternatives found{begin, end, {}};
    if (word == "throw" && article.substr(end, 5) == " away") {
      found.end = end + 5;
      found.alternatives = {"discard", "dump"};
    } else if (word == "elementary" && begin >= 2 && article.substr(begin - 2, 2) == "a ") {
      found.begin = begin - 2;
      found.alternatives = {"a basic", "an easy"};
    } else if (word == "away") {
      found.alternatives = {"off"};
    } else if (word == "Haus") {
      found.alternatives = {"Gebäude"};
    } else if (word == "school") {
      found.begin = 0;  // past an earlier edit: refused
      found.alternatives = {"college"};
    }
    return found;
  };
  AutoSpinOptions options;
  options.markers = MarkerStyle(0);
  EXPECT_EQ(AutoSpin("We throw away a elementary school.", options, source).text,
            "We <throw away~discard~dump> <a elementary~a basic~an easy> school.");
  options.protectedPhrases = {"away"};
  EXPECT_EQ(AutoSpin("We throw away {x}.", options, source).text, "We throw away {x}.");
  options.protectedPhrases.clear();
  EXPECT_EQ(AutoSpin("<a elementary~b> text", options, source).text, "<a elementary~b> text");
  // Capitals mid-sentence are names unless the language capitalises nouns.
  EXPECT_EQ(AutoSpin("Das Haus", options, source).wrapped, 0);
  options.capitalIsName = false;
  EXPECT_EQ(AutoSpin("Das Haus", options, source).text, "Das <Haus~Gebäude>");
}

TEST(AutoSpin, EveryShippedLanguageHasStopWords) {
  for (const char* language : {"en", "de", "fr", "es", "it", "pt", "pl", "ru"}) {
    EXPECT_GE(StopWords(language).size(), 40u) << language;
  }
  EXPECT_TRUE(StopWords("xx").empty());
}

}  // namespace
}  // namespace spin
