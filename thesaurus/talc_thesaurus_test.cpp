// The thesaurus over a real file with and without its senses table: the
// senses found, the old table unchanged, and auto-spin through the
// candidate layer holding the file's lock for its batch.
#include "thesaurus/talc_thesaurus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "spin/marker_set.h"
#include "talcdb/dataset/dataset_test_files.h"
#include "thesaurus/thesaurus_auto_spin.h"
#include "thesaurus/thesaurus_lookup.h"

namespace thesaurus {
namespace {

using talcdb::testing::TWordRow;

// A UTF-8 thesaurus file with table "table" and, when senses are given,
// table "senses", both words and a memo, index "index" on words.
void WriteFile(const std::string& path, const std::vector<TWordRow>& synonyms,
               const std::vector<TWordRow>& senses) {
  talcdb::TDatabaseDesign design;
  talcdb::TExtensionRecord extension;
  extension.encoding = talcdb::TTextEncoding::kUtf8;
  extension.collation = "en_US";
  design.extension = extension;
  const std::vector<talcdb::TFieldEntry> words = talcdb::testing::ThesaurusFields(128);
  const std::vector<talcdb::TFieldEntry> senseFields = {{"words", talcdb::ftString, 128, false},
                                                        {"senses", talcdb::ftMemo, 0, false}};
  design.tables.push_back({"table", words, {{"index", 0, {0}, 0, 0}}});
  if (!senses.empty()) design.tables.push_back({"senses", senseFields, {{"index", 0, {0}, 0, 0}}});
  talcdb::CreateDatabaseFile(path, design);
  talcdb::TTalcDBFileIO file;
  file.Open(path, talcdb::mtDisk, false, false);
  const auto fill = [&file](const char* name, const std::vector<talcdb::TFieldEntry>& fields,
                            const std::vector<TWordRow>& rows) {
    talcdb::TTalcTableIO table(file, name);
    table.Open();
    for (const TWordRow& row : rows) {
      talcdb::testing::TTestRecord record(fields);
      record.SetText(0, row.word).SetBlob(1, row.synonyms);
      table.AppendRecord(record.Buffers(), false);
    }
    table.Close();
  };
  fill("table", words, synonyms);
  if (!senses.empty()) fill("senses", senseFields, senses);
  file.Flush();
  file.Close();
}

class TalcThesaurusTest : public ::testing::Test {
 protected:
  void TearDown() override { unlink(path_.c_str()); }
  std::string path_ = "/tmp/brakvel-senses-" + std::to_string(getpid()) + ".tdb";
};

TEST_F(TalcThesaurusTest, SensesBesideTheOldTable) {
  WriteFile(path_, {{"run", "sprint\r\nrace"}}, {{"run", "n\tsrace\r\nv\tssprint\tsdash"}});
  TalcThesaurus thesaurus;
  thesaurus.Open(path_, "table");
  ASSERT_TRUE(thesaurus.HasSenses());
  EXPECT_EQ(LookupSenses(thesaurus, "Run"),
            (std::vector<Sense>{
                {kNoun, {{"race", Relation::kSynonym}}},
                {kVerb, {{"sprint", Relation::kSynonym}, {"dash", Relation::kSynonym}}}}));
  SynonymLookup lookup;
  ASSERT_TRUE(LookupSynonyms(thesaurus, "run", false, lookup));
  EXPECT_EQ(lookup.synonyms, (std::vector<std::string>{"sprint", "race"}));

  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(0);
  CandidateOptions order;
  order.orderByRarity = false;
  EXPECT_EQ(AutoSpinWithThesaurus("She runs daily.", thesaurus, options, order).text,
            "She <runs~sprints~dashes> daily.");
  // The batch's lock is given back: the file opens again for another reader.
  TalcThesaurus again;
  again.Open(path_, "table");
  EXPECT_TRUE(again.HasSenses());
}

// The test that spares auto-spin most searches may say yes to a word that
// is no headword, never no to one a search finds, and follows what another
// opener writes.
TEST_F(TalcThesaurusTest, MayFindSensesNeverDeniesWhatASearchFinds) {
  const std::vector<TWordRow> senses = {{"run", "v\tssprint"},
                                        {"look for", "v\tsseek"},
                                        {"Häuser", "n\tsGebäude"},
                                        {"caf\u00e9", "n\tsbistro"},
                                        {"New York", "n\tsBig Apple"}};
  WriteFile(path_, {{"run", "sprint"}}, senses);
  TalcThesaurus thesaurus;
  thesaurus.Open(path_, "table");
  std::string memo;
  for (const char* word : {"run", "look for", "Häuser", "caf\u00e9", "cafe\u0301", "New York",
                           "Run", "Look for", "häuser", "new york", "zebra", "look after", ""}) {
    SCOPED_TRACE(word);
    if (thesaurus.FindSenses(word, memo)) {
      EXPECT_TRUE(thesaurus.MayFindSenses(word));
    }
  }
  for (const TWordRow& row : senses) EXPECT_TRUE(thesaurus.MayFindSenses(row.word));
  EXPECT_TRUE(thesaurus.FindSenses("cafe\u0301", memo));  // the same word in the collation
  EXPECT_FALSE(thesaurus.MayFindSenses("zebra"));
  EXPECT_FALSE(thesaurus.MayFindSenses("look after"));
  EXPECT_FALSE(thesaurus.MayFindSenses("Run"));  // a search in another case is another word

  // Another opener adds a headword while the thesaurus is open.
  {
    talcdb::TTalcDBFileIO file;
    file.Open(path_, talcdb::mtDisk, false, false);
    talcdb::TTalcTableIO table(file, "senses");
    table.Open();
    talcdb::testing::TTestRecord record(
        {{"words", talcdb::ftString, 128, false}, {"senses", talcdb::ftMemo, 0, false}});
    record.SetText(0, "look after").SetBlob(1, "v\tstend");
    table.AppendRecord(record.Buffers(), true);
    table.Close();
    file.Close();
  }
  EXPECT_TRUE(thesaurus.MayFindSenses("look after"));
  EXPECT_TRUE(thesaurus.FindSenses("look after", memo));
  EXPECT_EQ(memo, "v\tstend");
}

TEST_F(TalcThesaurusTest, OldThesaurusWithoutSenses) {
  WriteFile(path_, {{"run", "sprint\r\nrace"}}, {});
  TalcThesaurus thesaurus;
  thesaurus.Open(path_, "table");
  EXPECT_FALSE(thesaurus.HasSenses());
  EXPECT_TRUE(LookupSenses(thesaurus, "run").empty());
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(0);
  // As always: the word as it stands, every synonym in the table's order.
  EXPECT_EQ(AutoSpinWithThesaurus("We run daily.", thesaurus, options).text,
            "We <run~sprint~race> daily.");
  EXPECT_EQ(AutoSpinWithThesaurus("She runs daily.", thesaurus, options).wrapped, 0);
}

}  // namespace
}  // namespace thesaurus
