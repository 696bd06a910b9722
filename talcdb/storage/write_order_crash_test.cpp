// Crash test of the write order. Each table operation is run once to count
// its writes, then once per stopping point k: the file object's write
// observer lets k writes through and stops the operation before the next
// one, as a process killed there would. The bytes left are opened by a new
// file object and must read every record as its old or its new value, never
// a mix; `check` must pass, or pass after RepairDatabase, which may only
// have to link a record into a chain. For a machine that loses power the
// writes since the last flush are dropped as well: the file must read as it
// was flushed. Plain files, and compressed and encrypted ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "dataproc/data_pipeline.h"
#include "dataproc/encrypt.h"
#include "talcdb/format/database_check.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/storage/table_fixture.h"
#include "talcdb/storage/table_repair.h"

namespace talcdb {
namespace {

using testing::TTestRecord;

const std::vector<TFieldEntry> kFields = {
    {"word", ftString, 16, false}, {"n", ftInteger, 0, false}, {"memo", ftMemo, 0, false}};
constexpr int kWord = 0, kN = 1, kMemo = 2;
constexpr char kPassword[] = "secret";

struct TRow {
  std::string word;
  std::int32_t n = 0;
  std::string memo;
  bool operator==(const TRow&) const = default;
};
using TRows = std::vector<TRow>;  // in slot order

// Thrown by the observer; not a std::exception, so nothing on the way
// mistakes it for an error of the engine.
struct TStopped {};

std::string Memo(const std::string& word, std::size_t size) {
  std::string memo;
  while (memo.size() < size) memo += word + " and its many synonyms; ";
  memo.resize(size);
  return memo;
}

// A database in memory: its bytes, a file object and the table on them.
class TOpened {
 public:
  TOpened(const std::string& bytes, bool processed) : stream_(bytes) {
    handle_ = RegisterMemoryDatabase(&stream_);
    file_.Open(MemoryDatabaseName(handle_), mtMemory, false, false);
    if (processed) {
      EXPECT_TRUE(file_.CheckPassword(kPassword));
    }
  }
  ~TOpened() {
    table_.reset();
    file_.Close();
    UnregisterMemoryDatabase(handle_);
  }
  TTalcDBFileIO& File() { return file_; }
  TTalcTableIO& Table() {
    if (!table_) {
      table_ = std::make_unique<TTalcTableIO>(file_, "table");
      table_->Open();
    }
    return *table_;
  }
  std::string Bytes() const { return stream_.ToString(); }

  TRows Rows() {
    TRows rows;
    const TEntryList& list = Table().OrderList(0);
    for (std::size_t p = 0; p < list.size(); ++p) {
      TTestRecord r(kFields);
      Table().ReadRecord(r.Buffers(), list, static_cast<int>(p));
      rows.push_back({r.Text(kWord), r.Int(kN), r.BlobText(kMemo)});
    }
    return rows;
  }
  // The slots of index i's order, which must be the live records sorted.
  std::vector<std::int32_t> IndexOrder(int i) { return testing::Slots(Table().OrderList(i + 1)); }

 private:
  dataproc::TMemoryStream stream_;
  std::uint32_t handle_ = 0;
  TTalcDBFileIO file_;
  std::unique_ptr<TTalcTableIO> table_;
};

void Append(TTalcTableIO& table, const TRow& row) {
  TTestRecord r(kFields);
  r.SetText(kWord, row.word).SetInt(kN, row.n).SetBlob(kMemo, row.memo);
  table.AppendRecord(r.Buffers(), true);
}

// Changes the record at slot-order position p: the given parts of it.
void Change(TTalcTableIO& table, int p, const std::optional<std::string>& word,
            const std::optional<std::int32_t>& n, const std::optional<std::string>& memo) {
  TTestRecord r(kFields);
  table.ReadRecord(r.Buffers(), table.OrderList(0), p);
  if (word) r.SetText(kWord, *word);
  if (n) r.SetInt(kN, *n);
  if (memo) r.SetBlob(kMemo, *memo);
  table.UpdateRecord(r.Buffers(), p, true);
}

// A batch of appends (AppendRecords), flushed at its end.
void AppendBatch(TTalcTableIO& table, const TRows& rows) {
  std::vector<std::unique_ptr<TTestRecord>> records;
  std::vector<TFieldBuffers*> buffers;
  for (const TRow& row : rows) {
    records.push_back(std::make_unique<TTestRecord>(kFields));
    records.back()->SetText(kWord, row.word).SetInt(kN, row.n).SetBlob(kMemo, row.memo);
    buffers.push_back(&records.back()->Buffers());
  }
  std::size_t appended = 0;
  table.AppendRecords(buffers, true, appended);
}

struct TScenario {
  const char* name;
  int baseRecords;  // rows w0000, w0002, ... with n = their number, memo of 100 bytes
  std::function<void(TTalcTableIO&)> operation;
  std::function<void(TRows&)> expect;  // turns the old rows into the new ones
  // Records an interrupted operation may leave out of one chain.
  int mayMiss = 1;
};

// A batch: between, at the heads, after the last, and in a run.
const TRows kBatch = {{"w0001", 9, Memo("x", 80)}, {"a", -1, ""},     {"w0003", 7, Memo("y", 700)},
                      {"z", 3, Memo("z", 10)},     {"w0003a", 7, ""}, {"b", 0, Memo("b", 20)}};

TRow BaseRow(int k) {
  char word[16];
  std::snprintf(word, sizeof word, "w%04d", 2 * k);
  return {word, k, Memo(word, 100)};
}

const std::vector<TScenario>& Scenarios() {
  static const std::vector<TScenario> scenarios = {
      {"first record", 0,
       [](TTalcTableIO& t) {
         Append(t, {"m", 5, Memo("m", 300)});
       },
       [](TRows& rows) {
         rows.push_back({"m", 5, Memo("m", 300)});
       }},
      {"append between", 3,
       [](TTalcTableIO& t) {
         Append(t, {"w0001", 9, Memo("x", 80)});
       },
       [](TRows& rows) {
         rows.push_back({"w0001", 9, Memo("x", 80)});
       }},
      {"append at the heads", 3,
       [](TTalcTableIO& t) {
         Append(t, {"a", -1, ""});
       },
       [](TRows& rows) {
         rows.push_back({"a", -1, ""});
       }},
      {"append starting new blocks", 1024,
       [](TTalcTableIO& t) {
         Append(t, {"w0003", 7, Memo("y", 70)});
       },
       [](TRows& rows) {
         rows.push_back({"w0003", 7, Memo("y", 70)});
       }},
      {"change a plain field", 3, [](TTalcTableIO& t) { Change(t, 0, {}, 10, {}); },
       [](TRows& rows) { rows[0].n = 10; }},
      {"change the key", 3, [](TTalcTableIO& t) { Change(t, 0, "w0009", {}, {}); },
       [](TRows& rows) { rows[0].word = "w0009"; }},
      {"memo growing within its area", 3,
       [](TTalcTableIO& t) { Change(t, 1, {}, {}, Memo("grown", 120)); },
       [](TRows& rows) { rows[1].memo = Memo("grown", 120); }},
      {"memo moving", 3, [](TTalcTableIO& t) { Change(t, 1, {}, 4, Memo("moved", 3000)); },
       [](TRows& rows) {
         rows[1].memo = Memo("moved", 3000);
         rows[1].n = 4;
       }},
      {"delete", 3, [](TTalcTableIO& t) { t.DeleteRecord(1, true); },
       [](TRows& rows) { rows.erase(rows.begin() + 1); }},
      {"batch into an empty table", 0, [](TTalcTableIO& t) { AppendBatch(t, kBatch); },
       [](TRows& rows) { rows.insert(rows.end(), kBatch.begin(), kBatch.end()); }, 6},
      {"batch among records", 3, [](TTalcTableIO& t) { AppendBatch(t, kBatch); },
       [](TRows& rows) { rows.insert(rows.end(), kBatch.begin(), kBatch.end()); }, 6},
      {"batch starting new blocks", 1021, [](TTalcTableIO& t) { AppendBatch(t, kBatch); },
       [](TRows& rows) { rows.insert(rows.end(), kBatch.begin(), kBatch.end()); }, 6},
  };
  return scenarios;
}

std::string BaseBytes(int records, bool processed) {
  TOptionsBlock options;
  if (processed) {
    options.SetCompression(true, "ZLIB");
    options.SetEncryption(true, "Blowfish", dataproc::chCBC);
    options.SetPasswordCheck(dataproc::PasswordCheckText(kPassword));
  }
  TIndexEntry byWord{"byword", 1 << layout::kTiPrimaryBit, {kWord}, 0, 0};
  TIndexEntry byN{"byn", 0, {kN}, 0, 0};
  TOpened db(testing::NewDatabaseBytes({{"table", kFields, {byWord, byN}}}, options), processed);
  for (int k = 0; k < records; ++k) {
    TTestRecord r(kFields);
    const TRow row = BaseRow(k);
    r.SetText(kWord, row.word).SetInt(kN, row.n).SetBlob(kMemo, row.memo);
    db.Table().AppendRecord(r.Buffers(), false);
  }
  return db.Bytes();
}

// Every live record in each index's order, and that order sorted.
void ExpectIndexesSound(TOpened& db, const TRows& rows, const std::string& where) {
  std::vector<std::int32_t> live = testing::Slots(db.Table().OrderList(0));
  for (int i = 0; i < 2; ++i) {
    std::vector<std::int32_t> order = db.IndexOrder(i);
    std::vector<std::int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, live) << where << ", index " << i;
    for (std::size_t k = 1; k < order.size(); ++k) {
      const auto slotPos = [&](std::int32_t slot) {
        return std::lower_bound(live.begin(), live.end(), slot) - live.begin();
      };
      const TRow& a = rows[static_cast<std::size_t>(slotPos(order[k - 1]))];
      const TRow& b = rows[static_cast<std::size_t>(slotPos(order[k]))];
      if (i == 0)
        EXPECT_LT(a.word, b.word) << where;
      else
        EXPECT_LE(a.n, b.n) << where;
    }
  }
}

class WriteOrderCrash : public ::testing::TestWithParam<bool> {};

TEST_P(WriteOrderCrash, EveryStoppingPointLeavesTheOldOrTheNewFile) {
  const bool processed = GetParam();
  int stoppingPoints = 0;
  for (const TScenario& s : Scenarios()) {
    const std::string base = BaseBytes(s.baseRecords, processed);
    TRows before;
    {
      TOpened db(base, processed);
      before = db.Rows();
    }
    TRows after = before;
    s.expect(after);

    // The writes of the whole operation, and the file it leaves.
    int writes = 0;
    {
      TOpened db(base, processed);
      db.File().SetWriteObserver([&](std::int64_t, std::int64_t count) { writes += count > 0; });
      s.operation(db.Table());
      TOpened reread(db.Bytes(), processed);
      ASSERT_EQ(reread.Rows(), after) << s.name;
      EXPECT_TRUE(CheckDatabase(reread.File()).problems.empty()) << s.name;
    }
    ASSERT_GT(writes, 0) << s.name;

    for (int k = 0; k < writes; ++k) {
      const std::string where = std::string(s.name) + ", stopped after write " + std::to_string(k);
      std::string left, flushed = base;
      {
        TOpened db(base, processed);
        int done = 0;
        db.File().SetWriteObserver([&](std::int64_t, std::int64_t count) {
          if (count == 0) {
            flushed = db.Bytes();
            return;
          }
          if (done == k) throw TStopped{};
          ++done;
        });
        TTalcTableIO& table = db.Table();
        EXPECT_THROW(s.operation(table), TStopped) << where;
        left = db.Bytes();
      }
      ++stoppingPoints;

      // Killed: the file opens and reads the old or the new records.
      TOpened killed(left, processed);
      const TRows rows = killed.Rows();
      EXPECT_TRUE(rows == before || rows == after) << where;
      const TCheckResult checked = CheckDatabase(killed.File());
      for (const std::string& problem : checked.problems) {
        bool allowed = false;
        for (int missing = 1; missing <= s.mayMiss; ++missing)
          allowed = allowed || problem.find("the chain misses " + std::to_string(missing) +
                                            " of") != std::string::npos;
        EXPECT_TRUE(allowed) << where << ": " << problem;
      }
      const std::vector<std::string> report = RepairDatabase(killed.File());
      EXPECT_EQ(report.size(), checked.problems.size()) << where;
      TOpened repaired(killed.Bytes(), processed);
      EXPECT_TRUE(CheckDatabase(repaired.File()).problems.empty()) << where;
      EXPECT_EQ(repaired.Rows(), rows) << where;
      ExpectIndexesSound(repaired, rows, where);

      // Power lost: the unflushed writes are gone as well.
      TOpened powerLost(flushed, processed);
      EXPECT_EQ(powerLost.Rows(), before) << where;
      EXPECT_TRUE(CheckDatabase(powerLost.File()).problems.empty()) << where;
    }
  }
  std::printf("stopping points tried (%s): %d\n", processed ? "compressed + encrypted" : "plain",
              stoppingPoints);
  EXPECT_GT(stoppingPoints, 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndProcessed, WriteOrderCrash, ::testing::Bool());

}  // namespace
}  // namespace talcdb
