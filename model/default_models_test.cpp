// Which model each language gets by default, and "default" resolved by the
// thesaurus' language.
#include "model/default_models.h"

#include <gtest/gtest.h>

namespace model {
namespace {

TEST(DefaultModels, EachLanguageGetsItsModel) {
  EXPECT_EQ(DefaultModelFor("en"), kEnglishModel);
  for (const char* language : {"de", "fr", "es", "it", "pt", "ru", "pl"}) {
    EXPECT_EQ(DefaultModelFor(language), kMultilingualModel) << language;
  }
  for (const char* language : {"", "xx", "ja", "EN", "en_US"}) {
    EXPECT_EQ(DefaultModelFor(language), std::nullopt) << language;
  }
  EXPECT_EQ(ModelForLanguage("default", "ru"), kMultilingualModel);
  EXPECT_EQ(ModelForLanguage("default", "ja"), std::nullopt);
  // Any other name, a folder too, is the writer's choice whatever the language.
  EXPECT_EQ(ModelForLanguage("google-bert/bert-base-uncased", "de"),
            "google-bert/bert-base-uncased");
  EXPECT_EQ(ModelForLanguage("./default", "en"), "./default");
}

}  // namespace
}  // namespace model
