#include "thesaurus/senses.h"

#include <gtest/gtest.h>

namespace thesaurus {
namespace {

TEST(Senses, WrittenAndReadBack) {
  const std::vector<Sense> senses{
      {kAdjective, {{"lateral", Relation::kSimilar}, {"top", Relation::kAntonym}}},
      {kNoun | kAdjective, {{"part", Relation::kBroader}, {"Bude (ugs.)", Relation::kSynonym}}},
      {0, {{"(sich) verziehen", Relation::kNarrower}, {"flank", Relation::kRelated}}},
      {kVerb | kAdverb, {}},
  };
  const std::string memo = FormatSenses(senses);
  EXPECT_EQ(memo,
            "a\tilateral\tatop\r\nna\tbpart\tsBude (ugs.)\r\n\tn(sich) verziehen\trflank\r\nvr");
  EXPECT_EQ(ParseSenses(memo), senses);
}

TEST(Senses, ReadsLineBreaksAndUnknownLettersSafely) {
  // LF alone, an empty sense, an unknown relation (read as related, never
  // as a synonym), an unknown part of speech, an empty term.
  const std::vector<Sense> senses = ParseSenses("n\tsa\tzb\t\tq\n\nxv\tsc");
  ASSERT_EQ(senses.size(), 3u);
  EXPECT_EQ(senses[0], (Sense{kNoun, {{"a", Relation::kSynonym}, {"b", Relation::kRelated}}}));
  EXPECT_EQ(senses[1], Sense{});
  EXPECT_EQ(senses[2], (Sense{kVerb, {{"c", Relation::kSynonym}}}));
  EXPECT_TRUE(ParseSenses("").empty());
}

TEST(Senses, Names) {
  EXPECT_EQ(PosName(kNoun | kVerb), "noun/verb");
  EXPECT_EQ(PosName(0), "");
  EXPECT_STREQ(RelationName(Relation::kBroader), "broader");
}

}  // namespace
}  // namespace thesaurus
