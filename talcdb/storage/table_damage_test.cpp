// Damaged and truncated files: the reader either reads them or refuses them
// with the invalid-database message, never crashes or loops.
#include <gtest/gtest.h>

#include "dataproc/database_error.h"
#include "dataproc/memory_stream.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/storage/definitions.h"
#include "talcdb/storage/table_fixture.h"

namespace talcdb {
namespace {

using testing::Slots;
using testing::TMemoryDatabase;
using testing::TTestRecord;

const std::vector<TFieldEntry> kFields = {{"word", ftString, 8, false}, {"memo", ftMemo, 0, false}};

TIndexEntry Index(const std::string& name, std::uint8_t options) {
  TIndexEntry e;
  e.name = name;
  e.options = options;
  e.keyFields = {0};
  return e;
}

// A small database that holds every kind of structure: two indexes, memos,
// a moved memo and a deleted record.
std::string SmallDatabase() {
  TMemoryDatabase db(testing::NewDatabaseBytes(
      {{"table", kFields, {Index("up", tiUnique), Index("down", tiDescending)}}}));
  for (const char* w : {"kiwi", "fig", "lime", "date", "plum"}) {
    TTestRecord r(kFields);
    r.SetText(0, w).SetBlob(1, std::string("memo ") + w);
    db.Table().AppendRecord(r.Buffers(), false);
  }
  TTestRecord r(kFields);
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 1);
  r.SetText(0, "apple").SetBlob(1, std::string(100, 'm'));
  db.Table().UpdateRecord(r.Buffers(), 1, false);
  db.Table().DeleteRecord(3, false);
  return db.Bytes();
}

// Opens the bytes and reads every record of every list with its memo.
void ReadEverything(const std::string& bytes) {
  TMemoryDatabase db(bytes);
  for (int l = 0; l <= db.Table().IndexDefs().Count(); ++l) {
    const TEntryList& list = db.Table().OrderList(l);
    for (std::size_t p = 0; p < list.size(); ++p) {
      TTestRecord r(kFields);
      db.Table().ReadRecord(r.Buffers(), list, static_cast<int>(p));
      r.BlobText(1);
    }
  }
}

// The invalid-database message for a memory database (":" and a handle).
bool IsInvalidDatabase(const std::string& message) {
  const std::string head = "Database file ':";
  const std::string tail = "' is a invalid TalcDB";
  return message.size() > head.size() + tail.size() && message.rfind(head, 0) == 0 &&
         message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(TableDamage, EveryTruncationReadsOrIsRefused) {
  const std::string full = SmallDatabase();
  ReadEverything(full);
  int refused = 0;
  for (std::size_t length = 0; length < full.size(); ++length) {
    try {
      ReadEverything(full.substr(0, length));
    } catch (const dataproc::EDatabaseError& e) {
      ++refused;
      ASSERT_TRUE(IsInvalidDatabase(e.what())) << "length " << length << ": " << e.what();
    }
  }
  EXPECT_GT(refused, 0);
}

// A damaged byte behind the fixed part (every 11th, which meets every
// structure and every field of the small database): read, or refused with a
// database error; never another kind of failure.
TEST(TableDamage, FlippedBytesReadOrAreRefused) {
  const std::string full = SmallDatabase();
  for (std::size_t at = layout::kFixedPartSize; at < full.size(); at += 11) {
    std::string bytes = full;
    bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
    try {
      ReadEverything(bytes);
    } catch (const dataproc::EDatabaseError&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << "byte " << at << ": " << e.what();
    }
  }
}

// A memo whose locator claims more stored bytes than its area holds would
// read the structures behind the area: every read of it is refused, naming
// the record and the field, and the other records still read.
TEST(TableDamage, MemoPastItsCapacityIsRefused) {
  std::string bytes = SmallDatabase();
  std::int32_t locatorAt = 0;
  {
    TMemoryDatabase db(bytes);
    const TEntryList& slots = db.Table().OrderList(0);
    locatorAt = slots.at(2).offset + db.Table().FieldPositions().at(1);
    ASSERT_EQ(slots.at(2).slot, 2);
  }
  auto* locator = reinterpret_cast<std::uint8_t*>(bytes.data()) + locatorAt;
  const std::int32_t capacity = GetInt32(locator + layout::kLocCapacity);
  for (const std::int32_t claimed : {capacity + 1, capacity + 4096}) {
    PutInt32(locator + layout::kLocStoredSize, claimed);
    TMemoryDatabase db(bytes);
    const std::string site = "field 'memo' of the record in slot 2 of table 'table' is " +
                             std::to_string(claimed) +
                             " bytes long by its locator, more than the " +
                             std::to_string(capacity) + " bytes of its area; it is not read";
    const TEntryList& slots = db.Table().OrderList(0);
    for (std::size_t p = 0; p < slots.size(); ++p) {
      TTestRecord r(kFields);
      db.Table().ReadRecord(r.Buffers(), slots, static_cast<int>(p));
      if (slots[p].slot != 2) {
        const std::string memo = r.BlobText(1);
        EXPECT_TRUE(memo == std::string(100, 'm') || memo.rfind("memo ", 0) == 0) << memo;
        continue;
      }
      try {
        r.BlobText(1);
        ADD_FAILURE() << claimed << " stored bytes were read from an area of " << capacity;
      } catch (const dataproc::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(site), std::string::npos) << e.what();
      }
      EXPECT_EQ(r.Blob(1).Memory() == nullptr ? 0 : r.Blob(1).Bytes().size(), 0u);
    }
    dataproc::TMemoryStream value;
    try {
      db.Table().ReadFieldValue(value, 2, 1);
      ADD_FAILURE() << "the field read of the searches took the memo";
    } catch (const dataproc::EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(site), std::string::npos) << e.what();
    }
  }
}

class DamagedChain : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = testing::NewDatabaseBytes({{"table", kFields, {Index("up", 0)}}});
    TMemoryDatabase db(bytes_);
    for (const char* w : {"a", "b", "c", "d"}) {
      TTestRecord r(kFields);
      r.SetText(0, w);
      db.Table().AppendRecord(r.Buffers(), false);
    }
    bytes_ = db.Bytes();
    itemsAt_ = db.Table().Header().IndexFirstBlock(0) + layout::kTabItems;
  }
  // Sets the next link of a slot in the index tab.
  void SetNext(int slot, std::int32_t next) {
    PutInt32(reinterpret_cast<std::uint8_t*>(bytes_.data()) + itemsAt_ +
                 slot * layout::kIndexTabItemSize + 4,
             next);
  }
  std::string bytes_;
  std::int64_t itemsAt_ = 0;
};

TEST_F(DamagedChain, LoopIsWalkedOnceAndOutOfRangeIsRefused) {
  SetNext(2, 0);  // c points back to a: the walk stops, nothing is listed twice
  {
    TMemoryDatabase db(bytes_);
    EXPECT_EQ(Slots(db.Table().OrderList(1)), (std::vector<std::int32_t>{0, 1, 2}));
    // The record left out of the chain can still be changed and deleted.
    TTestRecord r(kFields);
    db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 3);
    r.SetText(0, "e");
    db.Table().UpdateRecord(r.Buffers(), 3, false);
    db.Table().DeleteRecord(3, false);
    EXPECT_EQ(db.Table().OrderList(0).size(), 3u);
  }
  // The chain is walked when the index is first used, not at the open.
  for (std::int32_t next : {4, 1000, -2}) {
    SetNext(2, next);
    try {
      TMemoryDatabase db(bytes_);
      db.Table().OrderList(1);
      ADD_FAILURE() << "a link to slot " << next << " was accepted";
    } catch (const dataproc::EDatabaseError& e) {
      EXPECT_TRUE(IsInvalidDatabase(e.what())) << e.what();
    }
  }
}

// An index tab whose second block runs past the end of the file: the table
// opens and reads in slot order; only the index is refused, when it is used.
TEST(TableDamage, IndexTabPastTheEndIsRefusedOnlyWhenUsed) {
  std::string bytes;
  {
    TMemoryDatabase db(testing::NewDatabaseBytes({{"table", kFields, {Index("up", 0)}}}));
    for (int n = 0; n < layout::kItemsPerBlock + 10; ++n) {
      TTestRecord r(kFields);
      r.SetText(0, std::to_string(n));
      db.Table().AppendRecord(r.Buffers(), false);
    }
    bytes = db.Bytes();
    const std::int32_t firstBlock = db.Table().Header().IndexFirstBlock(0);
    PutInt32(reinterpret_cast<std::uint8_t*>(bytes.data()) + firstBlock,
             static_cast<std::int32_t>(bytes.size()) - 16);
  }
  TMemoryDatabase db(bytes);
  EXPECT_EQ(db.Table().OrderList(0).size(), std::size_t{layout::kItemsPerBlock + 10});
  try {
    db.Table().OrderList(1);
    ADD_FAILURE() << "an index tab past the end of the file was accepted";
  } catch (const dataproc::EDatabaseError& e) {
    EXPECT_TRUE(IsInvalidDatabase(e.what())) << e.what();
  }
}

// A memory database whose writes fail once a budget of bytes is spent, as a
// full disk would.
class TFailingStream : public dataproc::TStream {
 public:
  explicit TFailingStream(const std::string& bytes) : inner_(bytes) {}
  std::int64_t Read(void* buffer, std::int64_t count) override {
    return inner_.Read(buffer, count);
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    if (count > budget_) throw dataproc::EStreamError("Stream write error");
    budget_ -= count;
    return inner_.Write(buffer, count);
  }
  std::int64_t Seek(std::int64_t offset, dataproc::TSeekOrigin origin) override {
    return inner_.Seek(offset, origin);
  }
  std::int64_t Size() override { return inner_.Size(); }
  std::string Bytes() const { return inner_.ToString(); }
  std::int64_t budget_ = INT64_MAX;

 private:
  dataproc::TMemoryStream inner_;
};

// An append that fails after any number of written bytes leaves a file that
// reads back: either without the record, or with all of it.
TEST(TableDamage, AppendFailingPartWayLeavesNoHalfRecord) {
  const std::string start = SmallDatabase();
  bool sawWhole = false;
  for (std::int64_t budget = 0;; budget += 7) {
    TFailingStream stream(start);
    const std::uint32_t handle = RegisterMemoryDatabase(&stream);
    bool failed = false;
    {
      TTalcDBFileIO file;
      file.Open(MemoryDatabaseName(handle), mtMemory, false, false);
      TTalcTableIO table(file, "table");
      table.Open();
      TTestRecord r(kFields);
      r.SetText(0, "banana").SetBlob(1, std::string(300, 'b'));
      stream.budget_ = budget;
      try {
        table.AppendRecord(r.Buffers(), false);
      } catch (const dataproc::EStreamError&) {
        failed = true;
      }
    }
    UnregisterMemoryDatabase(handle);
    TMemoryDatabase db(stream.Bytes());
    const TEntryList& list = db.Table().OrderList(0);
    ASSERT_TRUE(list.size() == 4 || list.size() == 5) << budget;
    if (list.size() == 5) {
      TTestRecord r(kFields);
      db.Table().ReadRecord(r.Buffers(), list, 4);
      EXPECT_EQ(r.Text(0), "banana") << budget;
      EXPECT_EQ(r.BlobText(1), std::string(300, 'b')) << budget;
      sawWhole = true;
    }
    ReadEverything(stream.Bytes());
    if (!failed) break;
  }
  EXPECT_TRUE(sawWhole);
}

}  // namespace
}  // namespace talcdb
