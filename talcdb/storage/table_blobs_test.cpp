// Blob placement through table storage: capacities, changed values in new
// areas at the end of the file, unchanged ones kept, read back through new loads.
#include <gtest/gtest.h>

#include "talcdb/format/blob_area.h"
#include "talcdb/format/layout.h"
#include "talcdb/storage/table_fixture.h"

namespace talcdb {
namespace {

using testing::TMemoryDatabase;
using testing::TTestRecord;

const std::vector<TFieldEntry> kFields = {{"word", ftString, 8, false}, {"memo", ftMemo, 0, false}};
constexpr int kWord = 0, kMemo = 1;

class TableBlobs : public ::testing::Test {
 protected:
  TableBlobs() { Fresh(); }
  void Fresh() {
    db_ = std::make_unique<TMemoryDatabase>(testing::NewDatabaseBytes({{"table", kFields, {}}}));
  }
  TMemoryDatabase& db() { return *db_; }

  void Append(const std::string& word, const std::string& memo) {
    TTestRecord r(kFields);
    r.SetText(kWord, word).SetBlob(kMemo, memo);
    db().Table().AppendRecord(r.Buffers(), false);
  }
  void Change(int position, const std::string& memo) {
    TTestRecord r(kFields);
    db().Table().ReadRecord(r.Buffers(), db().Table().OrderList(0), position);
    r.SetBlob(kMemo, memo);
    db().Table().UpdateRecord(r.Buffers(), position, false);
  }
  TBlobLocator Locator(int position) {
    const TListEntry& e = db().Table().OrderList(0).at(static_cast<std::size_t>(position));
    const std::string bytes = db().Bytes();
    return GetBlobLocator(reinterpret_cast<const std::uint8_t*>(bytes.data()) + e.offset +
                          db().Table().FieldPositions()[kMemo]);
  }
  // Every record as a fresh load reads it: word and memo.
  std::vector<std::pair<std::string, std::string>> ReadAll() {
    db().Reopen();
    std::vector<std::pair<std::string, std::string>> rows;
    const TEntryList& list = db().Table().OrderList(0);
    for (std::size_t p = 0; p < list.size(); ++p) {
      TTestRecord r(kFields);
      db().Table().ReadRecord(r.Buffers(), list, static_cast<int>(p));
      rows.emplace_back(r.Text(kWord), r.BlobText(kMemo));
    }
    return rows;
  }

  std::unique_ptr<TMemoryDatabase> db_;
};

TEST_F(TableBlobs, NewAreasRoundCapacityAndFillTheFile) {
  const struct {
    int size;
    int capacity;
  } cases[] = {{0, 64}, {1, 64}, {63, 64}, {64, 128}, {65, 128}, {100, 128}};
  int p = 0;
  for (const auto& c : cases) {
    Append("r", std::string(static_cast<std::size_t>(c.size), 'x'));
    const TBlobLocator at = Locator(p++);
    EXPECT_EQ(at.storedSize, c.size);
    EXPECT_EQ(at.capacity, c.capacity);
    EXPECT_EQ(db().Size(),
              std::int64_t{at.offset} + at.capacity);  // the area is reserved in the file
  }
}

// A changed value never overwrites the area its record points at: it goes
// to a new area at the end, and the old bytes stay until nothing needs them.
// A value that stays the same keeps its area, and so does one never touched.
TEST_F(TableBlobs, ChangedValuesGoToNewAreasAndUnchangedOnesStay) {
  Append("a", std::string(10, 'a'));
  Append("b", std::string(10, 'b'));
  const TBlobLocator a0 = Locator(0);
  const std::int64_t size0 = db().Size();

  Change(0, std::string(64, 'A'));  // would fit the old area: a new one all the same
  const TBlobLocator a1 = Locator(0);
  EXPECT_EQ(a1.offset, size0);
  EXPECT_EQ(a1.capacity, 128);
  EXPECT_EQ(db().Size(), size0 + 128);
  EXPECT_EQ(db().Bytes().substr(static_cast<std::size_t>(a0.offset), 10), std::string(10, 'a'));

  Change(0, std::string(64, 'A'));  // the same value: no new area
  EXPECT_EQ(Locator(0).offset, a1.offset);
  EXPECT_EQ(db().Size(), size0 + 128);

  TTestRecord r(kFields);  // the word only: the memo is never loaded
  db().Table().ReadRecord(r.Buffers(), db().Table().OrderList(0), 0);
  r.SetText(kWord, "c");
  db().Table().UpdateRecord(r.Buffers(), 0, false);
  EXPECT_EQ(Locator(0).offset, a1.offset);
  EXPECT_EQ(db().Size(), size0 + 128);

  Change(0, std::string(200, 'A'));  // the last area of the file: still a new one
  EXPECT_EQ(Locator(0).offset, size0 + 128);
  EXPECT_EQ(Locator(0).capacity, 256);
  EXPECT_EQ(db().Size(), size0 + 128 + 256);
  EXPECT_EQ(ReadAll(), (std::vector<std::pair<std::string, std::string>>{
                           {"c", std::string(200, 'A')}, {"b", std::string(10, 'b')}}));
}

// A blob at the end of the file whose size is a multiple of 64 reserves its
// slack in the file, so a later append cannot land inside its area.
TEST_F(TableBlobs, ChangeAppendChangeKeepsEverything) {
  const struct {
    const char* name;
    int grow;
    int refill;
  } cases[] = {
      {"changed while it ends the file", 320, 380},
      {"changed behind another record", 128, 190},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Append("first", std::string(c.grow == 320 ? 200 : 10, 'f'));
    if (c.grow != 320) Append("second", "s");  // the first area no longer ends the file
    Change(0, std::string(static_cast<std::size_t>(c.grow), 'g'));
    EXPECT_EQ(db().Size(), std::int64_t{Locator(0).offset} + Locator(0).capacity);
    Append("after", "appended behind");
    Change(0, std::string(static_cast<std::size_t>(c.refill), 'h'));
    auto rows = ReadAll();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front().second, std::string(static_cast<std::size_t>(c.refill), 'h'));
    EXPECT_EQ(rows.back(), std::make_pair(std::string("after"), std::string("appended behind")));
  }
}

// A damaged locator that points into the fixed part of the file is never
// rewritten in place: the changed blob goes to the end of the file.
TEST_F(TableBlobs, DamagedLocatorIsNotRewrittenInPlace) {
  Append("a", "memo");
  std::string bytes = db().Bytes();
  const TListEntry e = db().Table().OrderList(0)[0];
  auto* locator = reinterpret_cast<std::uint8_t*>(bytes.data()) + e.offset +
                  db().Table().FieldPositions()[kMemo];
  PutBlobLocator(locator, {100, 4, 1000});
  db_ = std::make_unique<TMemoryDatabase>(bytes);
  const std::int64_t size = db().Size();
  Change(0, "new memo");
  EXPECT_EQ(db().Bytes().substr(0, layout::kFixedPartSize),
            bytes.substr(0, layout::kFixedPartSize));
  EXPECT_EQ(Locator(0).offset, size);
  EXPECT_EQ(ReadAll(), (std::vector<std::pair<std::string, std::string>>{{"a", "new memo"}}));
}

}  // namespace
}  // namespace talcdb
