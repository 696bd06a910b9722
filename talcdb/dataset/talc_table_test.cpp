// The table component: opening, searching by index seek and by scan,
// navigation, bookmarks and reading memos through the read path the
// thesaurus uses.
#include "talcdb/dataset/talc_table.h"

#include <gtest/gtest.h>

#include "talcdb/dataset/dataset_test_files.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/dataset/talc_session.h"

namespace talcdb {
namespace {

using testing::DatabaseErrorOf;
using testing::Shape;
using testing::TThesaurusShape;
using testing::TWordRow;

// Written in this order, which is the slot order several tests count on: "banana" is record 3,
// "Zebra" record 5 and "walk" the last of 6. "Zebra" is the only capitalized word and "apple" and
// "application" share a prefix, so a change here shifts the expected values below.
const std::vector<TWordRow> kRows = {
    {"happy", "glad\r\nmerry"}, {"apple", "fruit"},  {"banana", "fruit\r\nyellow"},
    {"application", "use"},     {"Zebra", "animal"}, {"walk", "stroll\r\nstep"},
};

class TableTest : public ::testing::Test {
 protected:
  // The counter gives each call in a test its own file (t1.tdb, then t2.tdb), so a test can build
  // databases in a loop while none overwrites another.
  std::string Make(const TThesaurusShape& shape = {}, const std::vector<TWordRow>& rows = kRows) {
    const std::string path = dir_.File("t" + std::to_string(++files_) + ".tdb");
    testing::WriteThesaurus(path, rows, shape);
    return path;
  }
  // The database name has to be set first, because setting it clears the table name.
  static void OpenOn(TTalcTable& table, const std::string& path,
                     const std::string& name = "table") {
    table.SetDatabaseName(path);
    table.SetTableName(name);
    table.Open();
  }
  testing::TScratchDir dir_;
  int files_ = 0;
};

std::string Word(TTalcTable& table) { return table.FieldByName("words").AsString(); }

TEST_F(TableTest, FindByValuesFollowsCaseAndPartialRulesWithAndWithoutIndex) {
  struct Case {
    const char* key;
    FindOptions options;
    const char* found;  // "" = not found
  } const cases[] = {
      {"happy", {}, "happy"},
      {"Happy", {}, ""},
      {"HAPPY", FindOption::CaseInsensitive, "happy"},
      {"zebra", {}, ""},
      {"zebra", FindOption::CaseInsensitive, "Zebra"},
      {"ban", FindOption::PartialKey, "banana"},
      {"ban", {}, ""},
      {"BAN", FindOption::PartialKey, ""},
      {"BAN", FindOption::PartialKey | FindOption::CaseInsensitive, "banana"},
      {"walking", FindOption::PartialKey, ""},
      {"", {}, ""},
      {"pear", {}, ""},
  };
  // The same answers are expected without an index, with a plain one, with a case-insensitive one
  // and with a primary one, so the choice of search path must not show in the result.
  const TThesaurusShape shapes[] = {Shape(false, 0), Shape(true, 0), Shape(true, tiCaseInsensitive),
                                    Shape(true, tiPrimary)};
  for (const TThesaurusShape& shape : shapes) {
    const std::string path = Make(shape);
    TTalcTable table;
    OpenOn(table, path);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " options " + std::to_string(c.options.Bits()) + " index " +
                   std::to_string(shape.withIndex) + "/" + std::to_string(shape.indexOptions));
      // Gives each case a known start. The first word depends on the shape ("happy" in slot order,
      // "apple" under the primary index), so it is read here and not written into the cases.
      table.First();
      const std::string before = Word(table);
      const bool found = table.FindByValues("words", std::string(c.key), c.options);
      EXPECT_EQ(found, *c.found != '\0');
      // Not found leaves the cursor where it was.
      EXPECT_EQ(Word(table), found ? c.found : before);
    }
    // Several records begin with "app": any of them, as the order or the seek meets it.
    ASSERT_TRUE(table.FindByValues("words", std::string("app"), FindOption::PartialKey));
    EXPECT_EQ(Word(table).substr(0, 3), "app");
  }
}

// Without an index the rows are met as written, "apple" second and "application" fourth, so here
// the match can be pinned to one word.
TEST_F(TableTest, PartialScanTakesTheFirstInCurrentOrder) {
  const std::string path = Make(Shape(false, 0));
  TTalcTable table;
  OpenOn(table, path);  // slot order: apple before application
  ASSERT_TRUE(table.FindByValues("words", std::string("app"), FindOption::PartialKey));
  EXPECT_EQ(Word(table), "apple");
}

// With a word size of 5 the key "grapefruit" is cut to "grape" and matches as a whole key, without
// PartialKey. Both search paths have to cut it alike.
TEST_F(TableTest, KeyLongerThanTheFieldIsCutToItsSize) {
  TThesaurusShape shape;
  shape.wordSize = 5;
  for (bool withIndex : {false, true}) {
    shape.withIndex = withIndex;
    const std::string path = Make(shape, {{"apple", "fruit"}, {"grape", "vine"}});
    TTalcTable table;
    OpenOn(table, path);
    EXPECT_TRUE(table.FindByValues("words", std::string("grapefruit")));
    EXPECT_EQ(Word(table), "grape");
  }
}

TEST_F(TableTest, MemoReadsAsTextOfTheFoundRecord) {
  const std::string path = Make();
  TTalcTable table;
  OpenOn(table, path);
  ASSERT_TRUE(table.FindByValues("words", std::string("banana")));
  EXPECT_EQ(table.FieldByName("synonyms").AsString(), "fruit\r\nyellow");
  // Goes back from record 3 to record 1, so memo text kept from the previous record would show up
  // here.
  ASSERT_TRUE(table.FindByValues("words", std::string("happy")));
  EXPECT_EQ(table.FieldByName("synonyms").AsString(), "glad\r\nmerry");
}

TEST_F(TableTest, ReadByValuesLeavesTheCursorAndFiresNoScroll) {
  const std::string path = Make();
  TTalcTable table;
  OpenOn(table, path);
  int scrolls = 0;
  // Attached after opening, so that only scrolls caused by the read are counted.
  table.AfterScroll = [&](TDataSet&) { ++scrolls; };
  const std::string current = Word(table);
  // Values come back in the order of the requested list, not of the search fields: the memo is
  // element 0 and the word element 1.
  const TVariantArray values = table.ReadByValues("words", {std::string("walk")}, "synonyms;words");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(std::get<std::string>(values[0]), "stroll\r\nstep");
  EXPECT_EQ(std::get<std::string>(values[1]), "walk");
  // A miss gives an empty array, not one filled with nulls.
  EXPECT_TRUE(table.ReadByValues("words", {std::string("nothing")}, "synonyms").empty());
  EXPECT_EQ(Word(table), current);
  EXPECT_EQ(scrolls, 0);
}

TEST_F(TableTest, EmptyTableHasNoRecordAndFindsNothing) {
  for (bool withIndex : {false, true}) {
    const std::string path = Make(Shape(withIndex, 0), {});
    TTalcTable table;
    OpenOn(table, path);
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0);
    // With no record to read from, the value is null and not an empty text.
    EXPECT_TRUE(VarIsNull(table.FieldByName("words").Value()));
    EXPECT_FALSE(table.FindByValues("words", std::string("happy")));
    // Moving on in an empty table has to stay at the end without raising an error.
    table.Next();
    EXPECT_TRUE(table.Eof());
  }
}

TEST_F(TableTest, TableNameIsMatchedWithoutCaseAndAMissingOneIsReported) {
  const std::string path = Make();
  TTalcTable table;
  table.SetName("Thesaurus");
  OpenOn(table, path, "Table");
  EXPECT_EQ(table.RecordCount(), static_cast<int>(kRows.size()));
  // The database name cannot be changed on an open table, so it is closed before the second part.
  table.Close();

  table.SetDatabaseName(path);
  table.SetTableName("words");
  EXPECT_EQ(DatabaseErrorOf([&] { table.Open(); }), "Thesaurus: Table 'words' not found");
  EXPECT_FALSE(table.Active());
  // A failed open must undo its own steps: the table stays closed and holds no database.
  EXPECT_EQ(table.Database(), nullptr);
  EXPECT_EQ(DefaultSession().FindDatabase(path), nullptr);  // the temporary database is gone
}

TEST_F(TableTest, DatabaseNameClearsTableAndIndexNameEvenWhenUnchanged) {
  const std::string path = Make();
  TTalcTable table;
  table.SetDatabaseName(path);
  table.SetTableName("table");
  table.SetIndexName("index");
  // The path is the same as before, yet the table and index names are still dropped; a caller has
  // to set them after every assignment of the database name.
  table.SetDatabaseName(path);
  EXPECT_EQ(table.TableName(), "");
  EXPECT_EQ(table.IndexName(), "");
  table.SetTableName("table");
  table.Open();
  table.SetName("T");
  EXPECT_EQ(DatabaseErrorOf([&] { table.SetDatabaseName("other"); }),
            "T: Cannot perform this operation on an open dataset");
}

// Collects the words in the current index order. It starts with First, so the position on entry
// does not matter, and it leaves the table at Eof.
std::vector<std::string> AllWords(TTalcTable& table) {
  std::vector<std::string> words;
  for (table.First(); !table.Eof(); table.Next()) words.push_back(Word(table));
  return words;
}

TEST_F(TableTest, IndexNameOrdersRecordsAndAnUnknownNameTakesThePrimaryIndex) {
  const std::string path = Make(Shape(true, tiPrimary | tiCaseInsensitive));
  TTalcTable table;
  OpenOn(table, path);
  // "Zebra" comes last because the collation orders by letter; a comparison by byte value would
  // put the capital Z before every lower-case word.
  const std::vector<std::string> sorted = {"apple", "application", "banana",
                                           "happy", "walk",        "Zebra"};
  EXPECT_EQ(AllWords(table), sorted);  // the primary index
  // Set while the table is open: the unknown name raises no error and the order falls back to the
  // primary index, number 0.
  table.SetIndexName("no such index");
  EXPECT_EQ(AllWords(table), sorted);
  EXPECT_EQ(table.CurrentIndex(), 0);

  const std::string plain = Make(Shape(true, 0));
  TTalcTable slots;
  OpenOn(slots, plain);  // no primary index: slot order
  std::vector<std::string> inserted;
  for (const TWordRow& r : kRows) inserted.push_back(r.word);
  EXPECT_EQ(AllWords(slots), inserted);
  // Naming an index on an open table takes effect at once, without closing it.
  slots.SetIndexName("index");
  EXPECT_EQ(AllWords(slots).front(), "apple");
  ASSERT_EQ(slots.IndexDefs().Count(), 1);
  EXPECT_EQ(slots.IndexDefs().Items(0).Fields, "words");
}

TEST_F(TableTest, BookmarksAndRecordNumbers) {
  const std::string path = Make();
  TTalcTable table;
  OpenOn(table, path);
  ASSERT_TRUE(table.FindByValues("words", std::string("banana")));
  const auto mark = table.GetBookmark();
  ASSERT_TRUE(mark.has_value());
  EXPECT_EQ(table.RecNo(), 3);
  table.Last();
  EXPECT_EQ(Word(table), "walk");
  table.GotoBookmark(*mark);
  EXPECT_EQ(Word(table), "banana");
  // 999 lies far beyond the six records, so it names no record.
  EXPECT_EQ(DatabaseErrorOf([&] { table.GotoBookmark(999); }), "Bookmark not found");

  table.SetRecNo(5);
  EXPECT_EQ(Word(table), "Zebra");
  // One past the last record and one below zero: both are ignored without an error, and the cursor
  // stays on record 5.
  for (int beyond : {7, -1}) {
    table.SetRecNo(beyond);
    EXPECT_EQ(Word(table), "Zebra");
  }
  table.Prior();
  EXPECT_EQ(Word(table), "application");
}

TEST_F(TableTest, SearchOnAMemoOrUnknownFieldIsRefused) {
  const std::string path = Make();
  TTalcTable table;
  table.SetName("T");
  OpenOn(table, path);
  EXPECT_EQ(DatabaseErrorOf([&] { table.FindByValues("synonyms", std::string("x")); }),
            "T: Field 'synonyms' cannot be used as a search key");
  // "word" is only the beginning of "words"; field names have to match in full.
  EXPECT_EQ(DatabaseErrorOf([&] { table.FindByValues("word", std::string("x")); }),
            "T: Field 'word' not found");
  // Both refusals must leave the table browsing, not stuck in a search state.
  EXPECT_EQ(table.State(), dsBrowse);
}

}  // namespace
}  // namespace talcdb
