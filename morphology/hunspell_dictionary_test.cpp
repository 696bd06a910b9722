/*
 * Checks the dictionary class and the search for its files against a small ISO8859-2 pair in
 * testdata, then against the dictionaries installed on the system. The fixture opens the pair anew
 * for each test, so a word that one test adds is unknown to the next. The search tests pass their
 * folders in or set DICPATH, while the last test depends on what the machine has installed.
 */
#include "morphology/hunspell_dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace morphology {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kTestData = std::string(BRAKVEL_SOURCE_DIR) + "/morphology/testdata";

// A dictionary in ISO8859-2: every word crosses the encoding boundary.
class Latin2Dictionary : public ::testing::Test {
 protected:
  HunspellDictionary dictionary_{*FindDictionary("xx_PL", {kTestData})};
};

TEST_F(Latin2Dictionary, SpeaksUtf8OverItsOwnEncoding) {
  EXPECT_EQ(dictionary_.Encoding(), "ISO8859-2");
  EXPECT_TRUE(dictionary_.Spell("żółw"));
  EXPECT_TRUE(dictionary_.Spell("żółwy"));
  EXPECT_TRUE(dictionary_.Spell("Łódź"));
  EXPECT_FALSE(dictionary_.Spell("żółwx"));
  EXPECT_THAT(dictionary_.Stem("żółwy"), ElementsAre("żółw"));
  EXPECT_THAT(dictionary_.Analyze("żółwy"), Contains(HasSubstr("st:żółw")));
  EXPECT_THAT(dictionary_.Suggest("żółwu"), Contains("żółw"));
  // The example lends its form, not its stem: koty is kot with the ending y, so żółw comes back as
  // żółwy.
  EXPECT_THAT(dictionary_.Generate("żółw", "koty"), ElementsAre("żółwy"));
}

TEST_F(Latin2Dictionary, WordsOutsideItsEncodingAreNotInIt) {
  // Cyrillic and CJK have no place in ISO8859-2.
  EXPECT_FALSE(dictionary_.Spell("кот"));
  EXPECT_FALSE(dictionary_.Spell("猫"));
  EXPECT_THAT(dictionary_.Suggest("кот"), IsEmpty());
  EXPECT_THAT(dictionary_.Stem("кот"), IsEmpty());
  EXPECT_FALSE(dictionary_.Add("кот"));
  // An empty word has no character that could fail the conversion, yet it must be refused too.
  EXPECT_FALSE(dictionary_.Spell(""));
}

TEST_F(Latin2Dictionary, WordsAddedAtRunTime) {
  EXPECT_FALSE(dictionary_.Spell("Brakvel"));
  EXPECT_TRUE(dictionary_.Add("Brakvel"));
  EXPECT_TRUE(dictionary_.Spell("Brakvel"));
  EXPECT_TRUE(dictionary_.Remove("Brakvel"));
  EXPECT_FALSE(dictionary_.Spell("Brakvel"));

  // kot lends its affixes to the new word, so the form in y is accepted although only wąż was
  // added.
  EXPECT_TRUE(dictionary_.AddLike("wąż", "kot"));
  EXPECT_TRUE(dictionary_.Spell("wąży"));
}

TEST(FindDictionary, ByLanguageTag) {
  const std::vector<std::string> folders{kTestData};
  EXPECT_EQ(FindDictionary("xx_PL", folders)->name, "xx_PL");
  EXPECT_EQ(FindDictionary("xx-PL", folders)->name, "xx_PL");
  EXPECT_EQ(FindDictionary("xx", folders)->name, "xx_PL");  // any of the language
  EXPECT_FALSE(FindDictionary("yy", folders));
  EXPECT_FALSE(FindDictionary("", folders));
  // The path leads back to the real pair, so only a check of the tag itself can refuse it.
  EXPECT_FALSE(FindDictionary("../testdata/xx_PL", folders));
}

TEST(FindDictionary, DicpathComesFirst) {
  ::setenv("DICPATH", (kTestData + ":/nonexistent").c_str(), 1);
  auto folders = DictionaryFolders();
  ::unsetenv("DICPATH");
  // Stops here when there are too few folders, as the indexing below would run past the end.
  ASSERT_GE(folders.size(), 3U);
  EXPECT_EQ(folders[0], kTestData);
  EXPECT_EQ(folders[1], "/nonexistent");
  EXPECT_EQ(folders[2], "/usr/share/hunspell");
}

// The system's dictionaries, installed with the program's dependencies.
TEST(SystemDictionaries, OpenByBareLanguage) {
  for (const char* tag : {"en", "de", "ru", "pl"}) {
    auto dictionary = HunspellDictionary::OpenLanguage(tag);
    ASSERT_NE(dictionary, nullptr) << tag;
    EXPECT_EQ(dictionary->Language(), tag);
  }
  auto english = HunspellDictionary::OpenLanguage("en");
  EXPECT_EQ(english->Name(), "en_US");
  EXPECT_THAT(english->Stem("companies"), Contains("company"));
  EXPECT_FALSE(english->Spell("negociate"));
  EXPECT_THAT(english->Suggest("negociate"), Contains("negotiate"));

  auto polish = HunspellDictionary::OpenLanguage("pl");
  EXPECT_EQ(polish->Encoding(), "ISO8859-2");
  EXPECT_TRUE(polish->Spell("pięknego"));
  EXPECT_THAT(polish->Stem("pięknego"), Contains("piękny"));
}

}  // namespace
}  // namespace morphology
