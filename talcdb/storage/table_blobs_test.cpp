// Blob placement through table storage: capacities, rewriting in place,
// growing at the end of the file and moving, read back through new loads.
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

TEST_F(TableBlobs, ChangesInPlaceGrowingAndMoving) {
  Append("a", std::string(10, 'a'));
  Append("b", std::string(10, 'b'));
  const TBlobLocator a0 = Locator(0);
  const std::int64_t size0 = db().Size();

  Change(0, std::string(64, 'A'));  // exactly the capacity: in place, nothing past the area
  EXPECT_EQ(Locator(0).offset, a0.offset);
  EXPECT_EQ(Locator(0).capacity, 64);
  EXPECT_EQ(db().Size(), size0);

  Change(0, std::string(65, 'A'));  // one more, not the last area: moves to the end
  const TBlobLocator a1 = Locator(0);
  EXPECT_EQ(a1.offset, size0);
  EXPECT_EQ(a1.capacity, 128);
  EXPECT_EQ(db().Size(), size0 + 128);

  Change(0, std::string(200, 'A'));  // the last area grows in place
  EXPECT_EQ(Locator(0).offset, a1.offset);
  EXPECT_EQ(Locator(0).capacity, 256);
  EXPECT_EQ(db().Size(), a1.offset + 256);
  EXPECT_EQ(ReadAll(), (std::vector<std::pair<std::string, std::string>>{
                           {"a", std::string(200, 'A')}, {"b", std::string(10, 'b')}}));
}

// A blob at the end of the file whose size is a multiple of 64 reserves its
// slack in the file, so a later append cannot land inside its area.
TEST_F(TableBlobs, ChangeAppendChangeKeepsEverything) {
  const struct {
    const char* name;
    int grow;
    int refill;
  } cases[] = {
      {"grown in place at the end", 320, 380},
      {"moved to the end", 128, 190},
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
