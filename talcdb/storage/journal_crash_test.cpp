// Crash and power-loss test of the rollback journal, on files on disk.
//
// The file object's event observer is the I/O layer: it keeps, for the
// database and its journal, the bytes the disk holds for certain (what was
// synced) and the writes made since. Each transaction is run once to count
// its events, then once per stopping point k: at event k the process
// "stops" (the observer throws and records nothing more), and the files are
// rebuilt as a machine could leave them:
//
//   killed     every write since the last sync kept (the system had them);
//   power lost every write since the last sync dropped;
//   half kept  every other write since the last sync kept;
//   reordered  the writes since the last sync kept in the opposite order,
//              so that an earlier write lands on top of a later one.
//
// A new opener of each must roll back what it finds and read every record
// as its old or its new value, all old or all new, with a `check` that
// finds nothing to repair and no journal left. Plain files, and compressed
// and encrypted ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "dataproc/data_pipeline.h"
#include "dataproc/encrypt.h"
#include "talcdb/format/database_check.h"
#include "talcdb/format/test_files.h"
#include "talcdb/storage/table_fixture.h"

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

struct TStopped {};

std::string Memo(const std::string& word, std::size_t size) {
  std::string memo;
  while (memo.size() < size) memo += word + " and its many synonyms; ";
  memo.resize(size);
  return memo;
}

// The disk as a power cut could leave it: per file, the bytes synced and
// the changes since, in order.
class TDiskModel {
 public:
  explicit TDiskModel(const std::string& database) {
    files_[TFileRole::kDatabase].synced = database;
  }

  void Apply(const TFileEvent& e) {
    TFile& f = files_[e.role];
    switch (e.kind) {
      case TFileEventKind::kCreate:
        f.exists = true;
        f.synced.clear();
        f.changes.clear();
        break;
      case TFileEventKind::kRemove:
        f.exists = false;
        f.synced.clear();
        f.changes.clear();
        break;
      case TFileEventKind::kWrite:
        f.changes.push_back(
            {e.offset,
             std::string(static_cast<const char*>(e.data), static_cast<std::size_t>(e.count)),
             false});
        break;
      case TFileEventKind::kTruncate:
        f.changes.push_back({e.offset, {}, true});
        break;
      case TFileEventKind::kSync:
        f.synced = Build(
            f, [](std::size_t) { return true; }, false);
        f.changes.clear();
        break;
    }
  }

  enum class TLoss { kKilled, kPowerLost, kHalfKept, kReordered };
  static constexpr TLoss kLosses[] = {TLoss::kKilled, TLoss::kPowerLost, TLoss::kHalfKept,
                                      TLoss::kReordered};
  static const char* Name(TLoss loss) {
    switch (loss) {
      case TLoss::kKilled:
        return "killed";
      case TLoss::kPowerLost:
        return "power lost";
      case TLoss::kHalfKept:
        return "half kept";
      case TLoss::kReordered:
        return "reordered";
    }
    return "";
  }

  // Writes the files as the loss leaves them; the journal only when it
  // exists.
  void Leave(TLoss loss, const std::string& databasePath) const {
    for (const auto& [role, f] : files_) {
      const std::string path =
          role == TFileRole::kDatabase ? databasePath : TRollbackJournal::PathFor(databasePath);
      std::filesystem::remove(path);
      if (!f.exists) continue;
      const auto keep = [loss](std::size_t k) {
        return loss == TLoss::kKilled || loss == TLoss::kReordered ||
               (loss == TLoss::kHalfKept && k % 2 == 0);
      };
      testing::WriteFile(path, Build(f, keep, loss == TLoss::kReordered));
    }
  }

 private:
  struct TChange {
    std::int64_t offset;
    std::string bytes;
    bool truncate;
  };
  struct TFile {
    bool exists = true;
    std::string synced;
    std::vector<TChange> changes;
  };
  static std::string Build(const TFile& f, const std::function<bool(std::size_t)>& keep,
                           bool reversed) {
    std::string bytes = f.synced;
    for (std::size_t i = 0; i < f.changes.size(); ++i) {
      const std::size_t k = reversed ? f.changes.size() - 1 - i : i;
      if (!keep(k)) continue;
      const TChange& c = f.changes[k];
      const auto at = static_cast<std::size_t>(c.offset);
      if (c.truncate) {
        bytes.resize(at);
        continue;
      }
      if (bytes.size() < at + c.bytes.size()) bytes.resize(at + c.bytes.size(), '\0');
      bytes.replace(at, c.bytes.size(), c.bytes);
    }
    return bytes;
  }
  std::map<TFileRole, TFile> files_ = {{TFileRole::kDatabase, {}},
                                       {TFileRole::kJournal, {false, {}, {}}}};
};

// A database file on disk opened as a new connection would.
class TOpened {
 public:
  TOpened(const std::string& path, bool processed) {
    file_.Open(path, mtDisk, false, false);
    if (processed) {
      EXPECT_TRUE(file_.CheckPassword(kPassword));
    }
  }
  ~TOpened() {
    table_.reset();
    file_.Close();
  }
  TTalcDBFileIO& File() { return file_; }
  TTalcTableIO& Table() {
    if (!table_) {
      table_ = std::make_unique<TTalcTableIO>(file_, "table");
      table_->Open();
    }
    return *table_;
  }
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

 private:
  TTalcDBFileIO file_;
  std::unique_ptr<TTalcTableIO> table_;
};

void Append(TTalcTableIO& table, const TRow& row) {
  TTestRecord r(kFields);
  r.SetText(kWord, row.word).SetInt(kN, row.n).SetBlob(kMemo, row.memo);
  table.AppendRecord(r.Buffers(), true);
}

void Change(TTalcTableIO& table, int p, const std::string& word, const std::string& memo) {
  TTestRecord r(kFields);
  table.ReadRecord(r.Buffers(), table.OrderList(0), p);
  r.SetText(kWord, word).SetBlob(kMemo, memo);
  table.UpdateRecord(r.Buffers(), p, true);
}

void AppendBatch(TTalcTableIO& table, int count) {
  std::vector<std::unique_ptr<TTestRecord>> records;
  std::vector<TFieldBuffers*> buffers;
  for (int k = 0; k < count; ++k) {
    char word[16];
    std::snprintf(word, sizeof word, "b%04d", (k * 7919) % 9973);
    records.push_back(std::make_unique<TTestRecord>(kFields));
    records.back()->SetText(kWord, word).SetInt(kN, -k).SetBlob(kMemo, Memo(word, 40 + k % 300));
    buffers.push_back(&records.back()->Buffers());
  }
  std::size_t appended = 0;
  table.AppendRecords(buffers, true, appended);
}

struct TScenario {
  const char* name;
  int baseRecords;
  std::size_t heldPages;  // pages held before the journal is synced
  std::function<void(TTalcDBFileIO&, TTalcTableIO&)> transaction;
};

// Several operations as one transaction, as a command runs them.
void Command(TTalcDBFileIO& file, TTalcTableIO& table) {
  file.StartTransaction();
  Change(table, 0, "w9999", Memo("moved", 3000));
  Change(table, 2, "a", Memo("grown", 130));
  table.DeleteRecord(1, true);
  AppendBatch(table, 5);
  Append(table, {"m", 5, Memo("m", 300)});
  file.CommitTransaction();
}

const std::vector<TScenario>& Scenarios() {
  static const std::vector<TScenario> scenarios = {
      {"append", 3, 2048,
       [](TTalcDBFileIO&, TTalcTableIO& t) {
         Append(t, {"w0001", 9, Memo("x", 80)});
       }},
      {"change the key and the memo", 3, 2048,
       [](TTalcDBFileIO&, TTalcTableIO& t) { Change(t, 0, "w0009", Memo("moved", 3000)); }},
      {"delete", 3, 2048, [](TTalcDBFileIO&, TTalcTableIO& t) { t.DeleteRecord(1, true); }},
      {"batch starting new blocks", 1021, 2048,
       [](TTalcDBFileIO&, TTalcTableIO& t) { AppendBatch(t, 6); }},
      {"command", 40, 2048, Command},
      {"command syncing the journal as it goes", 40, 1, Command},
      {"command over many records", 400, 3,
       [](TTalcDBFileIO& file, TTalcTableIO& t) {
         file.StartTransaction();
         for (int p = 0; p < 400; p += 29) Change(t, p, "z" + std::to_string(p), Memo("z", 90));
         file.CommitTransaction();
       }},
  };
  return scenarios;
}

std::string BaseBytes(const std::string& path, int records, bool processed) {
  TOptionsBlock options;
  if (processed) {
    options.SetCompression(true, "ZLIB");
    options.SetEncryption(true, "Blowfish", dataproc::chCBC);
    options.SetPasswordCheck(dataproc::PasswordCheckText(kPassword));
  }
  TIndexEntry byWord{"byword", 1 << layout::kTiPrimaryBit, {kWord}, 0, 0};
  TIndexEntry byN{"byn", 0, {kN}, 0, 0};
  testing::WriteFile(path, testing::NewDatabaseBytes({{"table", kFields, {byWord, byN}}}, options));
  {
    TOpened db(path, processed);
    db.File().StartTransaction();
    for (int k = 0; k < records; ++k) {
      char word[16];
      std::snprintf(word, sizeof word, "w%04d", 2 * k);
      Append(db.Table(), {word, k, Memo(word, 100)});
    }
    db.File().CommitTransaction();
  }
  return testing::ReadFile(path);
}

class JournalCrash : public ::testing::TestWithParam<bool> {};

TEST_P(JournalCrash, EveryStoppingPointRecoversTheOldOrTheNewFile) {
  const bool processed = GetParam();
  // Every stopping point syncs a few times: in memory where the system
  // has a folder there.
  testing::TScratchDir dir(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  const std::string path = dir.File("crash.tdb");
  const std::string journal = TRollbackJournal::PathFor(path);
  int stoppingPoints = 0;
  for (const TScenario& s : Scenarios()) {
    const std::string base = BaseBytes(path, s.baseRecords, processed);
    TRows before, after;
    {
      TOpened db(path, processed);
      before = db.Rows();
    }
    int events = 0;
    {
      TOpened db(path, processed);
      db.File().SetHeldPageLimit(s.heldPages);
      db.File().SetFileEventObserver([&](const TFileEvent&) { ++events; });
      s.transaction(db.File(), db.Table());
    }
    {
      TOpened db(path, processed);
      after = db.Rows();
      EXPECT_TRUE(CheckDatabase(db.File()).problems.empty()) << s.name;
    }
    ASSERT_NE(before, after) << s.name;
    EXPECT_FALSE(std::filesystem::exists(journal)) << s.name;

    std::printf("  %-40s %3d stopping points (%s)\n", s.name, events,
                processed ? "compressed + encrypted" : "plain");
    for (int k = 0; k < events; ++k) {
      testing::WriteFile(path, base);
      TDiskModel disk(base);
      {
        TOpened db(path, processed);
        db.File().SetHeldPageLimit(s.heldPages);
        int seen = 0;
        bool stopped = false;
        db.File().SetFileEventObserver([&](const TFileEvent& e) {
          if (stopped) return;  // what the undoing of the stop does is not on the disk
          if (seen++ == k) {
            stopped = true;
            throw TStopped{};
          }
          disk.Apply(e);
        });
        EXPECT_THROW(s.transaction(db.File(), db.Table()), TStopped);
      }
      ++stoppingPoints;
      for (const TDiskModel::TLoss loss : TDiskModel::kLosses) {
        const std::string where = std::string(s.name) + ", stopped at event " + std::to_string(k) +
                                  ", " + TDiskModel::Name(loss);
        disk.Leave(loss, path);
        try {
          TOpened db(path, processed);
          const TRows rows = db.Rows();
          EXPECT_TRUE(rows == before || rows == after) << where;
          const TCheckResult checked = CheckDatabase(db.File());
          for (const std::string& problem : checked.problems)
            ADD_FAILURE() << where << ": " << problem;
        } catch (const std::exception& e) {
          ADD_FAILURE() << where << ": " << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(journal)) << where;
      }
    }
  }
  std::printf("stopping points tried (%s): %d, each in 4 ways\n",
              processed ? "compressed + encrypted" : "plain", stoppingPoints);
}

INSTANTIATE_TEST_SUITE_P(PlainAndProcessed, JournalCrash, ::testing::Bool());

// What a power cut may do to an update (its appended bytes lost, its
// in-place writes kept) left the whole table unreadable before there was a
// journal: the journal's old bytes now restore the file as it was.
TEST(JournalPowerLoss, AnUpdateWithItsAppendedBytesDroppedLeavesTheOldFile) {
  testing::TScratchDir dir;
  const std::string path = dir.File("power.tdb");
  const std::string base = BaseBytes(path, 50, false);
  TRows before;
  {
    TOpened db(path, false);
    before = db.Rows();
  }
  TDiskModel disk(base);
  std::string journalBytes;
  {
    TOpened db(path, false);
    bool committing = false;
    db.File().SetFileEventObserver([&](const TFileEvent& e) {
      // Stop at the commit: the journal is removed last.
      if (e.role == TFileRole::kJournal && e.kind == TFileEventKind::kRemove) {
        committing = true;
        throw TStopped{};
      }
      if (committing) return;
      // The appended bytes never reach the disk.
      if (e.role == TFileRole::kDatabase && e.kind == TFileEventKind::kWrite &&
          e.offset >= static_cast<std::int64_t>(base.size()))
        return;
      disk.Apply(e);
    });
    db.File().StartTransaction();
    for (int p = 0; p < 50; p += 3) Change(db.Table(), p, "u" + std::to_string(p), Memo("u", 900));
    EXPECT_THROW(db.File().CommitTransaction(), TStopped);
  }
  disk.Leave(TDiskModel::TLoss::kKilled, path);
  ASSERT_TRUE(std::filesystem::exists(TRollbackJournal::PathFor(path)));
  TOpened db(path, false);
  EXPECT_EQ(db.Rows(), before);
  EXPECT_TRUE(CheckDatabase(db.File()).problems.empty());
  EXPECT_EQ(testing::ReadFile(path), base);
}

}  // namespace
}  // namespace talcdb
