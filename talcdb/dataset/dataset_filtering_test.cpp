// Filtering a table: the Filter text and options, OnFilterRecord, the
// filtered searches and the progress of applying a filter.
#include <gtest/gtest.h>

#include "talcdb/dataset/dataset_test_files.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb {
namespace {

using testing::DatabaseErrorOf;
using testing::TWordRow;

// Index "index" orders by words: apple, application, banana, happy, walk, Zebra.
const std::vector<TWordRow> kRows = {
    {"happy", "glad\r\nmerry"}, {"apple", "fruit"},  {"banana", "fruit\r\nyellow"},
    {"application", "use"},     {"Zebra", "animal"}, {"walk", "stroll\r\nstep"},
};

// Each test gets its own scratch file with the six rows and a closed table set to the
// case-insensitive index, so filter and options can be set before or after opening.
class FilteringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("filter.tdb");
    testing::WriteThesaurus(path_, kRows, testing::Shape(true, tiCaseInsensitive));
    table_.SetDatabaseName(path_);
    table_.SetTableName("table");
    table_.SetIndexName("index");
  }
  std::string Word() { return table_.FieldByName("words").AsString(); }
  // The words of the cursor list from the first record on.
  std::string Words() {
    // Moves the cursor and leaves it at the end, so tests that check the current record call Word
    // instead.
    std::string out;
    for (table_.First(); !table_.Eof(); table_.Next()) out += (out.empty() ? "" : ",") + Word();
    return out;
  }
  testing::TScratchDir dir_;
  std::string path_;
  TTalcTable table_;
};

TEST_F(FilteringTest, FilterTextAndOptionsChooseTheRecords) {
  // A trailing * matches a prefix unless NoPartialCompare is set, when no word equals 'app*'.
  // Comparing synonyms with 'fruit' takes the whole text, so banana, with a second line, fails.
  // Zebra passes > 'v' although 'Z' has a lower character code than 'v', so the order is the
  // collation's.
  struct {
    const char* filter;
    FilterOptionSet options;
    const char* words;
  } cases[] = {
      {"words LIKE 'a%'", {}, "apple,application"},
      {"words = 'app*'", {}, "apple,application"},
      {"words = 'app*'", FilterOption::NoPartialCompare, ""},
      {"words = 'ZEBRA'", {}, ""},
      {"words = 'ZEBRA'", FilterOption::CaseInsensitive, "Zebra"},
      {"synonyms LIKE '%fruit%'", {}, "apple,banana"},
      {"synonyms = 'fruit' OR words > 'v'", {}, "apple,walk,Zebra"},
      {"NOT words IN ('happy', 'walk')", {}, "apple,application,banana,Zebra"},
      {"", {}, "apple,application,banana,happy,walk,Zebra"},
  };
  table_.Open();
  table_.SetFiltered(true);
  for (const auto& c : cases) {
    // The options are set while the previous case's text is still in force, so each round changes
    // an active filter up to twice.
    table_.SetFilterOptions(c.options);
    table_.SetFilter(c.filter);
    EXPECT_EQ(Words(), c.words) << c.filter << " options " << int(c.options.Bits());
  }
  table_.SetFiltered(false);
  EXPECT_EQ(Words(), "apple,application,banana,happy,walk,Zebra");
}

// Text set on a closed table is only stored. The second opening must use the new text and keep
// nothing of the first filter.
TEST_F(FilteringTest, FilterSetWhileClosedAppliesAtOpen) {
  table_.SetFilter("words LIKE '%pp%'");
  table_.SetFiltered(true);
  table_.Open();
  EXPECT_EQ(Words(), "apple,application,happy");
  table_.Close();
  table_.SetFilter("words LIKE '%an%'");
  table_.Open();
  EXPECT_EQ(Words(), "banana");
}

TEST_F(FilteringTest, OnFilterRecordRejectsBeforeTheExpression) {
  int calls = 0;
  table_.OnFilterRecord = [&](TDataSet& ds, bool& accept) {
    ++calls;
    accept = ds.FieldByName("words").AsString().size() > 5;
  };
  table_.SetFilter("synonyms LIKE '%u%'");
  table_.SetFiltered(true);
  table_.Open();
  // Opening asks the handler once for each of the six records. This is checked before Words moves
  // the cursor, so that navigation cannot add to the count.
  EXPECT_EQ(calls, 6);
  // Apple has a 'u' in its synonyms but only 5 letters, so the handler alone keeps it out.
  EXPECT_EQ(Words(), "application,banana");  // longer than 5 letters, and a 'u' in the synonyms
}

// Covers a syntax error and an unknown field name. Both raise while the new text is parsed, before
// the filter in force is touched.
TEST_F(FilteringTest, InvalidFilterKeepsTheOldOneInForce) {
  table_.SetFilter("words LIKE 'a%'");
  table_.SetFiltered(true);
  table_.Open();
  EXPECT_EQ(DatabaseErrorOf([&] { table_.SetFilter("words = "); }),
            "Expression expected but nothing found");
  EXPECT_EQ(table_.Filter(), "words LIKE 'a%'");
  EXPECT_EQ(Words(), "apple,application");
  EXPECT_EQ(DatabaseErrorOf([&] { table_.SetFilter("nothing = 1"); }), "Field 'nothing' not found");
  EXPECT_EQ(Words(), "apple,application");
}

// Filtered is already false here, so no filter is applied or removed; the move from Zebra to apple
// comes from the closing call to First.
TEST_F(FilteringTest, SettingFilteredToItsValueStillMovesToTheFirstRecord) {
  table_.Open();
  table_.Last();
  EXPECT_EQ(Word(), "Zebra");
  table_.SetFiltered(false);
  EXPECT_EQ(Word(), "apple");
}

TEST_F(FilteringTest, ProgressReportsBelowOneHundred) {
  testing::WriteThesaurus(path_ + "4", {{"a", "x"}, {"b", "y"}, {"c", "z"}, {"d", "w"}},
                          testing::Shape(true, 0));
  TTalcTable table;
  std::vector<int> percents;
  table.OnFilterProgress = [&](TComponent&, std::int32_t percent) { percents.push_back(percent); };
  table.SetDatabaseName(path_ + "4");
  table.SetTableName("table");
  table.SetIndexName("index");
  table.SetFilter("words <> 'b'");
  table.SetFiltered(true);
  table.Open();
  // One report per record, with the share done before it: 0, 1, 2 and 3 of 4 records give 0, 25,
  // 50 and 75. The end is not reported as 100.
  EXPECT_EQ(percents, (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(table.RecordCount(), 3);
}

// The text is not empty, so the expression really runs for the records, yet it drops none and the
// index order must stay.
TEST_F(FilteringTest, FilterAcceptingEveryRecordKeepsTheList) {
  table_.SetFilter("words <> ''");
  table_.SetFiltered(true);
  table_.Open();
  EXPECT_EQ(table_.RecordCount(), 6);
  EXPECT_EQ(Words(), "apple,application,banana,happy,walk,Zebra");
}

// Filtered stays off, so the searches run over all six records. In index order the accepted ones
// are at positions 1 to 4, between apple at 0 and Zebra at 5.
TEST_F(FilteringTest, FindFirstNextPriorLastWalkTheAcceptedRecords) {
  table_.Open();
  table_.SetFilter(
      "synonyms LIKE '%e%'");  // happy (merry), banana (yellow), application (use), walk (step)
  ASSERT_TRUE(table_.FindFirst());
  EXPECT_EQ(Word(), "application");
  ASSERT_TRUE(table_.FindNext());
  EXPECT_EQ(Word(), "banana");
  ASSERT_TRUE(table_.FindNext());
  EXPECT_EQ(Word(), "happy");
  ASSERT_TRUE(table_.FindNext());
  EXPECT_EQ(Word(), "walk");
  // From walk only Zebra is left to try, and its synonyms have no 'e'.
  EXPECT_FALSE(table_.FindNext());
  EXPECT_EQ(Word(), "walk");  // not found: the cursor stays
  // Reaching happy shows that the failed search left the position on walk, not on the last record
  // tried.
  ASSERT_TRUE(table_.FindPrior());
  EXPECT_EQ(Word(), "happy");
  ASSERT_TRUE(table_.FindLast());
  EXPECT_EQ(Word(), "walk");
  table_.First();
  EXPECT_FALSE(table_.FindPrior());  // backward from the first record
  EXPECT_EQ(Word(), "apple");
  table_.SetFilter("words = 'none'");
  EXPECT_FALSE(table_.FindFirst());
  EXPECT_EQ(Word(), "apple");
}

// With no filter text the handler alone decides, and it throws at the first record asked. The
// error must come through both a search and the switching on of the filter, without leaving the
// table in the filter state.
TEST_F(FilteringTest, ErrorsWhileFilteringPassOnAndLeaveTheTableBrowsing) {
  table_.Open();
  table_.OnFilterRecord = [](TDataSet&, bool&) { throw dataproc::EDatabaseError("stop"); };
  EXPECT_EQ(DatabaseErrorOf([&] { table_.FindFirst(); }), "stop");
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(DatabaseErrorOf([&] { table_.SetFiltered(true); }), "stop");
  EXPECT_EQ(table_.State(), dsBrowse);
  table_.OnFilterRecord = nullptr;
  EXPECT_EQ(Word(), "apple");
}

}  // namespace
}  // namespace talcdb
