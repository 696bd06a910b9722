/*
 * Checks the mapping from collations to tags with a table of cases, and the listing with a test
 * pair found through DICPATH.
 */
#include "spelling/dictionary_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace spelling {
namespace {

using ::testing::Contains;

TEST(DictionaryTagOfCollation, LocaleOrEnglish) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US", "en_US"}, {"de_DE@collation=phonebook", "de_DE"}, {"pl", "pl"}, {"root", "en"},
      {"", "en"},
  };
  for (const auto& [collation, tag] : cases) {
    EXPECT_EQ(DictionaryTagOfCollation(collation), tag) << collation;
  }
}

TEST(InstalledDictionaries, ListsThePairsOfDicpath) {
  ::setenv("DICPATH", BRAKVEL_SOURCE_DIR "/spelling/testdata", 1);
  // Contains rather than an exact list, because the system's own folders are listed as well.
  EXPECT_THAT(InstalledDictionaries(), Contains("xx_SP"));
}

}  // namespace
}  // namespace spelling
