#include "morphology/english_forms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "morphology/hunspell_dictionary.h"

namespace morphology {
namespace {

using ::testing::Contains;

// The tests only look words up. One that added or removed words would change the shared dictionary
// for those that run after it.
class EnglishForms : public ::testing::Test {
 protected:
  // OpenLanguage gives null when no dictionary is found. The raw pointer then stays null until the
  // ASSERT_NE that opens each test stops it, before anything dereferences it. release() passes
  // ownership to the suite, which deletes the object in TearDownTestSuite.
  static void SetUpTestSuite() { dictionary_ = HunspellDictionary::OpenLanguage("en").release(); }
  static void TearDownTestSuite() {
    delete dictionary_;
    dictionary_ = nullptr;
  }
  static HunspellDictionary* dictionary_;
};
HunspellDictionary* EnglishForms::dictionary_ = nullptr;

// The word's reading, and a synonym given that reading: regular and
// irregular words, doubled consonants, dropped and changed letters.
TEST_F(EnglishForms, SynonymTakesTheFormOfTheWord) {
  ASSERT_NE(dictionary_, nullptr);
  const struct {
    const char* word;
    const char* lemma;
    EnglishForm form;
    const char* synonym;
    const char* expected;
  } cases[] = {
      {"runs", "run", EnglishForm::kThird, "sprint", "sprints"},
      {"looked", "look", EnglishForm::kPast, "glance", "glanced"},
      {"bigger", "big", EnglishForm::kComparative, "large", "larger"},
      {"running", "run", EnglishForm::kGerund, "sprint", "sprinting"},
      {"companies", "company", EnglishForm::kPlural, "firm", "firms"},
      {"went", "go", EnglishForm::kPast, "walk", "walked"},
      {"mice", "mouse", EnglishForm::kPlural, "rat", "rats"},
      {"children", "child", EnglishForm::kPlural, "kid", "kids"},
      {"threw", "throw", EnglishForm::kPast, "toss", "tossed"},
      {"taken", "take", EnglishForm::kParticiple, "seize", "seized"},
      {"studies", "study", EnglishForm::kPlural, "essay", "essays"},
      {"stopped", "stop", EnglishForm::kPast, "halt", "halted"},
      {"tried", "try", EnglishForm::kPast, "attempt", "attempted"},
      {"making", "make", EnglishForm::kGerund, "create", "creating"},
      {"walked", "walk", EnglishForm::kPast, "run", "ran"},
      {"walked", "walk", EnglishForm::kParticiple, "go", "gone"},
      {"boxes", "box", EnglishForm::kPlural, "child", "children"},
      {"happier", "happy", EnglishForm::kComparative, "good", "better"},
      {"nicest", "nice", EnglishForm::kSuperlative, "busy", "busiest"},
      {"waiting", "wait", EnglishForm::kGerund, "lie", "lying"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Contains, not equality, because a word may have several readings: "walked" is both past and
    // participle of "walk".
    EXPECT_THAT(AnalyzeEnglish(c.word, *dictionary_), Contains(EnglishReading{c.lemma, c.form}));
    // A missing form shows up as "-", which no row expects, so the failure message stays readable.
    EXPECT_EQ(InflectEnglish(c.synonym, c.form, *dictionary_).value_or("-"), c.expected);
  }
}

// Also covers single words that share the entry point: "be" comes from the irregular table, "seem"
// from the spelling rules, and "intelligent" falls back to "more".
TEST_F(EnglishForms, MultiWordTermsInflectTheirHead) {
  ASSERT_NE(dictionary_, nullptr);
  const struct {
    const char* term;
    EnglishForm form;
    const char* expected;
  } cases[] = {
      {"throw away", EnglishForm::kPast, "threw away"},
      {"make up", EnglishForm::kThird, "makes up"},
      {"give up", EnglishForm::kGerund, "giving up"},
      {"foot race", EnglishForm::kPlural, "foot races"},
      {"time of day", EnglishForm::kPlural, "times of day"},
      {"seem", EnglishForm::kPast, "seemed"},
      {"be", EnglishForm::kPast, "was"},
      {"intelligent", EnglishForm::kComparative, "more intelligent"},
      {"well known", EnglishForm::kSuperlative, "most well known"},
      {"look for", EnglishForm::kBase, "look for"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InflectEnglish(c.term, c.form, *dictionary_).value_or("-"), c.expected) << c.term;
  }
}

TEST_F(EnglishForms, OnlyFormsTheDictionaryAccepts) {
  ASSERT_NE(dictionary_, nullptr);
  // No plural of its own, no comparative of a one-syllable word it refuses.
  EXPECT_FALSE(InflectEnglish("information", EnglishForm::kPlural, *dictionary_));
  // Neither "xqzted" nor any other spelling passes, and the past has no fallback like "more".
  EXPECT_FALSE(InflectEnglish("xqzt", EnglishForm::kPast, *dictionary_));
  // The word itself is a reading only when the dictionary knows it.
  EXPECT_THAT(AnalyzeEnglish("house", *dictionary_),
              Contains(EnglishReading{"house", EnglishForm::kBase}));
  // The word is in no table and unknown to the dictionary, so neither the suffix loop nor the
  // kBase reading adds anything.
  EXPECT_TRUE(AnalyzeEnglish("xqzts", *dictionary_).empty());
}

}  // namespace
}  // namespace morphology
