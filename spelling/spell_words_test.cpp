#include "spelling/spell_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spelling {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::string> Words(const std::string& text, int style = 0) {
  std::vector<std::string> out;
  for (const TextWord& w : WordsToCheck(text, spin::MarkerStyle(style))) {
    out.push_back(text.substr(w.offset, w.length));
  }
  return out;
}

struct Case {
  const char* text;
  int style;
  std::vector<std::string> words;
};

TEST(WordsToCheck, FollowsTheRules) {
  const Case cases[] = {
      {"The quick dog.", 0, {"The", "quick", "dog"}},
      // Groups: the markers split options, each option is read alone.
      {"a <quik~fast> car", 0, {"a", "quik", "fast", "car"}},
      {"<a <b~c>~d>", 0, {"a", "b", "c", "d"}},
      {"{one|two}", 2, {"one", "two"}},
      // The separator "-" of style 1 is a marker only inside a group.
      {"<well-drained> co-op", 1, {"well", "drained", "co-op"}},
      {"well-drained co-op", 0, {"well-drained", "co-op"}},
      // A marker that forms no group is the writer's text (here punctuation).
      {"a < b", 0, {"a", "b"}},
      // Joiners between letters only.
      {"don't don’t dogs' -ish rock-", 0, {"don't", "don’t", "dogs", "ish", "rock"}},
      // Digits and underscores: no word.
      {"mp3 3rd A4 file_name ok", 0, {"ok"}},
      // Addresses.
      {"see https://example.org/wrod or mail me@exmple.com, www.wrod.org now",
       0,
       {"see", "or", "mail", "now"}},
      // Acronyms, but not mixed case or single capitals.
      {"NATO TalcDB I A", 0, {"TalcDB", "I", "A"}},
      // Glued to a group from outside.
      {"<walk~stroll>ed un<happy~kind> x", 0, {"walk", "stroll", "happy", "kind", "x"}},
      // Other scripts and combining marks.
      {"Häuser кот e\xCC\x81t\xC3\xA9", 0, {"Häuser", "кот", "e\xCC\x81t\xC3\xA9"}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Words(c.text, c.style), ElementsAreArray(c.words)) << c.text;
  }
}

TEST(WordsToCheck, PlacesCountCharactersAndLineBreaksAsTheEditorDoes) {
  const std::string text = "été\r\nüber <x~wörd>";
  const std::vector<TextWord> words = WordsToCheck(text, spin::MarkerStyle(0));
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0], (TextWord{0, 5, 0, 3}));
  EXPECT_EQ(words[1], (TextWord{7, 5, 5, 4}));  // after "été" and CR LF
  EXPECT_EQ(words[2], (TextWord{14, 1, 11, 1}));
  EXPECT_EQ(words[3], (TextWord{16, 5, 13, 4}));
}

TEST(CheckedForm, TypographicApostrophes) {
  EXPECT_EQ(CheckedForm("don’t"), "don't");
  EXPECT_EQ(CheckedForm("plain"), "plain");
  EXPECT_THAT(Words("l’été"), ElementsAre("l’été"));
}

}  // namespace
}  // namespace spelling
