// A batch of appends (AppendRecords) leaves the same file, byte for byte,
// as the same appends made one by one under one hold of the lock, in fewer
// writes; a record that fails keeps those before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "dataproc/data_pipeline.h"
#include "dataproc/database_error.h"
#include "dataproc/encrypt.h"
#include "talcdb/format/database_check.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/storage/table_fixture.h"

namespace talcdb {
namespace {

using testing::TTestRecord;

// A database in memory, its password given before the table loads.
class TOpened {
 public:
  TOpened(const std::string& bytes, bool processed) : stream_(bytes) {
    handle_ = RegisterMemoryDatabase(&stream_);
    file_.Open(MemoryDatabaseName(handle_), mtMemory, false, false);
    if (processed) {
      EXPECT_TRUE(file_.CheckPassword("secret"));
    }
    table_ = std::make_unique<TTalcTableIO>(file_, "table");
    table_->Open();
  }
  ~TOpened() {
    table_.reset();
    file_.Close();
    UnregisterMemoryDatabase(handle_);
  }
  TTalcDBFileIO& File() { return file_; }
  TTalcTableIO& Table() { return *table_; }
  std::string Bytes() const { return stream_.ToString(); }

 private:
  dataproc::TMemoryStream stream_;
  std::uint32_t handle_ = 0;
  TTalcDBFileIO file_;
  std::unique_ptr<TTalcTableIO> table_;
};

const std::vector<TFieldEntry> kFields = {
    {"word", ftString, 16, false}, {"n", ftInteger, 0, false}, {"memo", ftMemo, 0, false}};

struct TShape {
  const char* name;
  int base;        // records before the batch
  int batch;       // records of the batch
  bool shuffled;   // the batch's words in random order (else ascending)
  bool processed;  // compressed and encrypted
  bool unique;     // the word index is primary
};

std::string Word(int k) {
  char word[16];
  std::snprintf(word, sizeof word, "w%05d", k);
  return word;
}

std::string BaseBytes(const TShape& shape) {
  TOptionsBlock options;
  if (shape.processed) {
    options.SetCompression(true, "ZLIB");
    options.SetEncryption(true, "Blowfish", dataproc::chCBC);
    options.SetPasswordCheck(dataproc::PasswordCheckText("secret"));
  }
  TIndexEntry byWord{"byword",
                     static_cast<std::uint8_t>(shape.unique ? 1 << layout::kTiPrimaryBit : 0),
                     {0},
                     0,
                     0};
  TIndexEntry byN{"byn", 0, {1}, 0, 0};
  // Words that differ in case alone are equal here: where a record goes
  // among equal keys must not change either.
  TIndexEntry anyCase{
      "anycase",
      static_cast<std::uint8_t>(1 << layout::kTiCaseInsensitiveBit | 1 << layout::kTiDescendingBit),
      {0},
      0,
      0};
  TOpened db(testing::NewDatabaseBytes({{"table", kFields, {byWord, byN, anyCase}}}, options),
             shape.processed);
  for (int k = 0; k < shape.base; ++k) {
    TTestRecord r(kFields);
    r.SetText(0, Word(3 * k))
        .SetInt(1, k % 7)
        .SetBlob(2, std::string(static_cast<std::size_t>(k % 50), 'm'));
    db.Table().AppendRecord(r.Buffers(), false);
  }
  return db.Bytes();
}

// The batch's rows: words between, before and after the base's, and
// repeats of n.
std::vector<std::unique_ptr<TTestRecord>> BatchRows(const TShape& shape) {
  std::vector<int> order;
  for (int k = 0; k < shape.batch; ++k) order.push_back(k);
  if (shape.shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(11));
  std::vector<std::unique_ptr<TTestRecord>> rows;
  for (const int k : order) {
    const int between = k * (shape.base + 1) / shape.batch;  // after base record `between`
    std::string word = Word(3 * between + 1) + "-" + std::to_string(k);
    if (k % 5 == 0) word = "a" + word;                                     // at the head
    if (!shape.unique && k % 3 == 0) word = k % 2 == 0 ? "Same" : "sAME";  // equal in any case
    auto r = std::make_unique<TTestRecord>(kFields);
    r->SetText(0, word).SetInt(1, k % 4).SetBlob(
        2, std::string(static_cast<std::size_t>(k % 90), 'b'));
    rows.push_back(std::move(r));
  }
  return rows;
}

struct TResult {
  std::string bytes;
  int writes = 0;
  std::size_t appended = 0;
  std::string error;
};

TResult AppendAll(const TShape& shape, bool batched, int duplicateAt = -1) {
  TOpened db(BaseBytes(shape), shape.processed);
  auto rows = BatchRows(shape);
  if (duplicateAt >= 0) rows[static_cast<std::size_t>(duplicateAt)]->SetText(0, Word(0));
  TResult result;
  db.File().SetWriteObserver([&](std::int64_t, std::int64_t count) { result.writes += count > 0; });
  try {
    if (batched) {
      std::vector<TFieldBuffers*> buffers;
      for (auto& r : rows) buffers.push_back(&r->Buffers());
      db.Table().AppendRecords(buffers, true, result.appended);
    } else {
      TFileLockGuard lock(db.File());
      for (auto& r : rows) {
        db.Table().AppendRecord(r->Buffers(), false);
        ++result.appended;
      }
      db.File().Flush();
    }
  } catch (const dataproc::EDatabaseError& e) {
    result.error = e.what();
  }
  db.File().SetWriteObserver({});
  result.bytes = db.Bytes();
  TOpened reread(result.bytes, shape.processed);
  EXPECT_TRUE(CheckDatabase(reread.File()).problems.empty()) << shape.name;
  // The orders kept in memory are the file's, after a failure too.
  for (int list = 0; list <= 3; ++list)
    EXPECT_TRUE(db.Table().OrderList(list) == reread.Table().OrderList(list))
        << shape.name << " list " << list;
  return result;
}

const TShape kShapes[] = {
    {"into an empty table", 0, 40, false, false, false},
    {"ascending after a few", 5, 60, false, false, true},
    {"shuffled among many", 300, 200, true, false, false},
    {"across tab blocks", 10, 2100, false, false, true},
    {"shuffled across tab blocks", 1020, 1100, true, false, false},
    {"compressed and encrypted", 30, 50, true, true, true},
};

TEST(AppendBatch, SameBytesAsOneByOneInFewerWrites) {
  for (const TShape& shape : kShapes) {
    const TResult single = AppendAll(shape, false);
    const TResult batch = AppendAll(shape, true);
    ASSERT_EQ(single.error, "") << shape.name;
    ASSERT_EQ(batch.error, "") << shape.name;
    EXPECT_EQ(batch.appended, static_cast<std::size_t>(shape.batch)) << shape.name;
    EXPECT_TRUE(batch.bytes == single.bytes) << shape.name;
    // A record placed between two earlier ones costs a link write of its own.
    EXPECT_LT(batch.writes * (shape.shuffled ? 1 : 10), single.writes) << shape.name;
    std::printf("%s: %d writes one by one, %d in a batch\n", shape.name, single.writes,
                batch.writes);
  }
}

TEST(AppendBatch, AKeyThatIsNotUniqueKeepsTheRecordsBeforeIt) {
  for (const TShape& shape : kShapes) {
    if (!shape.unique) continue;
    const int at = shape.batch / 2;
    const TResult single = AppendAll(shape, false, at);
    const TResult batch = AppendAll(shape, true, at);
    EXPECT_NE(batch.error, "") << shape.name;
    EXPECT_EQ(batch.error, single.error) << shape.name;
    EXPECT_EQ(batch.appended, static_cast<std::size_t>(at)) << shape.name;
    EXPECT_EQ(single.appended, static_cast<std::size_t>(at)) << shape.name;
    EXPECT_TRUE(batch.bytes == single.bytes) << shape.name;
  }
}

TEST(AppendBatch, AnOrderListReadDuringTheBatchHoldsItsRecordsSoFar) {
  const TShape shape{"read while appending", 300, 200, true, false, false};
  TOpened db(BaseBytes(shape), false);
  auto rows = BatchRows(shape);
  std::size_t next = 0;
  std::size_t appended = 0;
  db.Table().AppendRecords(
      [&]() -> TFieldBuffers* {
        // Every other record, the word order is read (as a listener of the
        // source might): it holds the base and the records appended so far.
        if (next % 2 == 1) {
          const TEntryList& order = db.Table().OrderList(1);
          EXPECT_EQ(order.size(), static_cast<std::size_t>(shape.base) + next);
        }
        return next < rows.size() ? &rows[next++]->Buffers() : nullptr;
      },
      true, appended);
  EXPECT_EQ(appended, rows.size());
  TOpened reread(db.Bytes(), false);
  EXPECT_TRUE(db.Table().OrderList(1) == reread.Table().OrderList(1));
  EXPECT_EQ(reread.Table().OrderList(1).size(), static_cast<std::size_t>(shape.base + shape.batch));
}

}  // namespace
}  // namespace talcdb
