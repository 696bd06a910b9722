// Master/detail ranges: a detail table over (word, sense) following a
// master table of head words, with records added inside the range, the
// range rebuilt by Refresh, and the refusals.
#include <gtest/gtest.h>

#include "talcdb/dataset/data_source.h"
#include "talcdb/dataset/table_test_support.h"

namespace talcdb {
namespace {

using testing::CursorWords;
using testing::DatabaseErrorOf;
using testing::OpenTable;

// word:sense of every record in cursor order.
std::string Senses(TTalcTable& t) {
  std::string out;
  // The walk restarts at First and ends past the last record, so a caller that needs a current
  // record afterwards has to move to one, as the edit after a refresh does.
  for (t.First(); !t.Eof(); t.Next()) {
    if (!out.empty()) out += '|';
    out += t.FieldByName("word").AsString() + ":" + t.FieldByName("sense").AsString();
  }
  return out;
}

class TableRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The items are added out of key order, so a sorted result can only come from the index.
    // "kiwi" has no items and "pear" has no head, which gives one empty range and one record that
    // no range shows.
    path_ = testing::MakeItemsDatabase(dir_, "md.tdb");
    TTalcTable heads, items;
    OpenTable(heads, path_, "heads", "byhead");
    for (const char* h : {"apple", "fig", "kiwi"}) heads.AppendRecord({std::string(h)});
    OpenTable(items, path_, "items", "byword");
    for (auto [w, s] : {std::pair{"pear", 1}, {"apple", 2}, {"fig", 1}, {"apple", 1}})
      items.AppendRecord({std::string(w), std::int64_t{s}});
  }
  // Master fields pair with index fields by position, not by name: "head" supplies the value for
  // word, the first field of byword.
  void Link(TTalcTable& detail, const std::string& fields = "head") {
    source_.SetDataSet(&master_);
    detail.SetMasterSource(&source_);
    detail.SetMasterFields(fields);
  }
  testing::TScratchDir dir_;
  std::string path_;
  // The master and its source belong to the fixture, so they outlive the detail table that each
  // test declares locally.
  TTalcTable master_;
  TDataSource source_;
};

TEST_F(TableRangeTest, DetailFollowsTheMasterRecordAndDropsTheRangeWhenItCloses) {
  TTalcTable detail;
  OpenTable(detail, path_, "items", "byword");
  Link(detail);
  // The link is complete, but a closed master gives no active link, so the detail still lists the
  // whole index.
  EXPECT_FALSE(detail.RangeActive());
  EXPECT_EQ(Senses(detail), "apple:1|apple:2|fig:1|pear:1");

  OpenTable(master_, path_, "heads", "byhead");
  EXPECT_TRUE(detail.RangeActive());
  EXPECT_EQ(detail.RangeFieldCount(), 1);
  EXPECT_EQ(Senses(detail), "apple:1|apple:2");
  master_.Next();
  EXPECT_EQ(Senses(detail), "fig:1");
  // The master is now on "kiwi", which matches no item. The detail must list nothing, not fall
  // back to every record.
  master_.Next();
  EXPECT_EQ(Senses(detail), "");
  EXPECT_TRUE(detail.IsEmpty());

  master_.Close();
  EXPECT_FALSE(detail.RangeActive());
  EXPECT_EQ(detail.RangeFieldCount(), 0);
  EXPECT_EQ(Senses(detail), "apple:1|apple:2|fig:1|pear:1");
}

// Here the link exists before the detail opens, so the range is applied by RunAfterOpen and not by
// a move of the master.
TEST_F(TableRangeTest, DetailOpenedUnderAnOpenMasterStartsInItsRange) {
  OpenTable(master_, path_, "heads", "byhead");
  ASSERT_TRUE(master_.FindByValues("head", std::string("fig")));
  TTalcTable detail;
  Link(detail);
  OpenTable(detail, path_, "items", "byword");
  EXPECT_EQ(Senses(detail), "fig:1");
  // The range switches a detail filter off.
  detail.SetFilter("sense = 2");
  detail.SetFiltered(true);
  master_.First();
  // With the filter still on, only apple:2 would pass "sense = 2". Both apples are listed because
  // ApplyMasterRange turns filtering off before it cuts the list.
  EXPECT_FALSE(detail.Filtered());
  EXPECT_EQ(Senses(detail), "apple:1|apple:2");
}

// A posted record is listed at its key whether or not it lies in the range, so "banana" shows
// under the master "apple" until the list is cut again.
TEST_F(TableRangeTest, RecordsAddedInARangeShowUntilRefreshRebuildsIt) {
  OpenTable(master_, path_, "heads", "byhead");
  TTalcTable detail;
  Link(detail);
  OpenTable(detail, path_, "items", "byword");
  detail.AppendRecord({std::string("apple"), std::int64_t{3}});
  EXPECT_EQ(detail.FieldByName("sense").AsInteger(), 3);
  detail.AppendRecord({std::string("banana"), std::int64_t{1}});
  EXPECT_EQ(detail.FieldByName("word").AsString(), "banana");
  EXPECT_EQ(Senses(detail), "apple:1|apple:2|apple:3|banana:1");
  // RefreshCursor reloads the whole index order and cuts it with the keys kept from the last
  // master move, without asking the master again.
  detail.Refresh();
  EXPECT_TRUE(detail.RangeActive());
  EXPECT_EQ(Senses(detail), "apple:1|apple:2|apple:3");
  // Editing a record out of the range keeps it shown at its key.
  detail.First();
  detail.Edit();
  detail.FieldByName("word").SetAsString("aardvark");
  detail.Post();
  EXPECT_EQ(Senses(detail), "aardvark:1|apple:2|apple:3");
}

// With no records to search, RangeBounds gives no positions and ApplyMasterRange leaves before it
// marks a range as active.
TEST_F(TableRangeTest, AnEmptyDetailTableLeavesTheCursorListAlone) {
  const std::string empty = testing::MakeItemsDatabase(dir_, "empty.tdb");
  OpenTable(master_, path_, "heads", "byhead");
  TTalcTable detail;
  Link(detail);
  OpenTable(detail, empty, "items", "byword");
  EXPECT_FALSE(detail.RangeActive());
  EXPECT_TRUE(detail.IsEmpty());
}

// Every refusal must also leave the earlier link as it was, so the old value is read back after a
// failed change.
TEST_F(TableRangeTest, LinksThatCannotWorkAreRefused) {
  OpenTable(master_, path_, "heads", "byhead");
  TTalcTable detail;
  OpenTable(detail, path_, "items", "byword");
  Link(detail);

  TDataSource detailSource;
  detailSource.SetDataSet(&detail);
  EXPECT_EQ(DatabaseErrorOf([&] { detail.SetMasterSource(&detailSource); }),
            "Circular datalinks are not allowed");
  // This loop runs through two tables: the detail already follows the master, so the master may
  // not follow the detail.
  EXPECT_EQ(DatabaseErrorOf([&] { master_.SetMasterSource(&detailSource); }),
            "Circular datalinks are not allowed");
  EXPECT_EQ(master_.MasterSource(), nullptr);

  EXPECT_EQ(DatabaseErrorOf([&] { detail.SetMasterFields("nothere"); }),
            "Field 'nothere' not found");
  EXPECT_EQ(detail.MasterFields(), "head");
  // byword has two fields, word and sense, so three master fields are one too many. The error
  // arises while the range is applied, and SetMasterFields then puts the old names back.
  EXPECT_EQ(DatabaseErrorOf([&] { detail.SetMasterFields("head;head;head"); }),
            "The master fields outnumber the fields of the current index");
  EXPECT_EQ(detail.MasterFields(), "head");

  // A range with no index left to order it cannot be rebuilt.
  detail.SetIndexName("");
  EXPECT_TRUE(detail.RangeActive());
  EXPECT_EQ(DatabaseErrorOf([&] { detail.Refresh(); }), "No index currently active");
}

}  // namespace
}  // namespace talcdb
