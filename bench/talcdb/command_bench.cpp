// What the rollback journal costs the three writes of the tool, against
// SQLite in the same run, on the full English thesaurus (mythes-en-us):
//
//   import   every row into a new file as one batch (`talcdb import`);
//   update   one row's synonyms, found by its word, as one transaction;
//   delete   20,000 rows as one transaction (`talcdb delete`).
//
// TalcDB runs with the journal (Arg 1), without it (Arg 0, writing in
// place and syncing once at the end, as before the journal), and without
// syncs: without the journal (Arg 2, its fastest settings) and with it
// (Arg 3). SQLite runs with its defaults (rollback journal, synchronous
// FULL: Arg 0), in its fastest settings (no journal, no syncing, an
// exclusive lock: Arg 1), and with its journal but no syncing (Arg 2).
// The fair ratios are Arg 1 against SQLite's Arg 0, TalcDB's Arg 2
// against SQLite's Arg 1, and TalcDB's Arg 3 against SQLite's Arg 2.
// Files are on the disk of /tmp, so syncs cost what they cost there.
//
//   talcdb_command_bench [--dat=/usr/share/mythes/th_en_US_v2.dat]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>

#include "bench/talcdb/bench_thesaurus.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/file_transaction.h"
#include "text/text_encoding.h"
#include "tools/talcdb/storage_record.h"

namespace {

constexpr int kDeleted = 20000;

std::string Scratch(const char* name) { return (bench::ScratchDir() / name).string(); }

std::string EmptyThesaurusFile() {
  std::string path = Scratch("command.tdb");
  talcdb::TDatabaseDesign design;
  design.tables.push_back(
      {"table",
       {{"words", talcdb::ftString, 128, false}, {"synonyms", talcdb::ftMemo, 0, false}},
       {{"index", 0, {0}, 0, 0}}});
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-journal");
  talcdb::CreateDatabaseFile(path, design);
  return path;
}

// A copy of the whole thesaurus to change.
std::string FullThesaurusFile() {
  bench::ThesaurusRows();  // made first, outside any timing
  std::string path = Scratch("full.tdb");
  std::filesystem::copy_file(bench::ThesaurusFile(), path,
                             std::filesystem::copy_options::overwrite_existing);
  return path;
}

// Arg 0: no journal, syncs; 1: journal, syncs; 2: neither; 3: journal, no syncs.
void Open(talcdb::TTalcTable& table, const std::string& path, std::int64_t settings) {
  table.SetDatabaseName(path);
  table.SetTableName("table");
  table.Open();
  table.Database()->FileIO()->SetJournaled(settings == 1 || settings == 3);
  table.Database()->FileIO()->SetSyncing(settings < 2);
}

void BM_TalcdbImport(benchmark::State& state) {
  const auto& rows = bench::ThesaurusRows();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = EmptyThesaurusFile();
    state.ResumeTiming();
    talcdb::TTalcTable table;
    Open(table, path, state.range(0));
    talcdb::TTalcTableIO& storage = *table.TableStorage();
    const talcdb::TTextEncoding encoding = table.TextCollation().Encoding();
    talcdb::tool::StorageRecord record(storage.Header(), *table.Database()->FileIO());
    std::string stored;
    std::size_t next = 0;
    const auto source = [&]() -> talcdb::TFieldBuffers* {
      if (next == rows.size()) return nullptr;
      text::Utf8ToStored(rows[next].word, encoding, stored);
      record.Set(0, std::vector<std::uint8_t>(stored.begin(), stored.end()));
      text::Utf8ToStored(rows[next].synonyms, encoding, stored);
      record.Set(1, std::vector<std::uint8_t>(stored.begin(), stored.end()));
      ++next;
      return &record.Buffers();
    };
    std::size_t appended = 0;
    storage.AppendRecords(source, false, appended);
    table.Database()->FlushFile();
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_TalcdbUpdateOneRow(benchmark::State& state) {
  const auto& rows = bench::ThesaurusRows();
  talcdb::TTalcTable table;
  Open(table, FullThesaurusFile(), state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    const bench::TRow& row = rows[(i++ * 7919) % rows.size()];
    table.FindByValues("words", row.word);
    table.Edit();
    table.FieldByName("synonyms").SetAsString(row.synonyms + "|changed");
    table.Post();
    table.Database()->FlushFile();
  }
}

void BM_TalcdbDelete20000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FullThesaurusFile();
    talcdb::TTalcTable table;
    Open(table, path, state.range(0));
    state.ResumeTiming();
    {
      // As `talcdb delete` does: the records chosen through the table, then
      // deleted in one pass of table storage.
      talcdb::TFileTransaction transaction(*table.Database()->FileIO());
      std::vector<std::int32_t> slots;
      table.First();
      for (int k = 0; k < kDeleted; ++k, table.Next()) slots.push_back(*table.GetBookmark());
      table.TableStorage()->DeleteRecords(slots, false);
      transaction.Commit();
    }
    table.Database()->FlushFile();
  }
}

// Arg 0: defaults; 1: fastest; 2: the journal without syncing.
sqlite3* OpenSqlite(const std::string& path, std::int64_t settings) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  if (settings == 1)
    bench::Exec(db,
                "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                "PRAGMA locking_mode=EXCLUSIVE;");
  if (settings == 2) bench::Exec(db, "PRAGMA synchronous=OFF;");
  return db;
}

// The whole thesaurus in SQLite, made once; copies of it to change.
std::string FullSqliteFile() {
  static const std::string full = [] {
    std::string path = Scratch("full-made.sqlite");
    sqlite3* db = bench::NewSqlite(path);
    bench::InsertRows(db, bench::ThesaurusRows(), bench::ThesaurusRows().size());
    sqlite3_close(db);
    return path;
  }();
  std::string path = Scratch("full.sqlite");
  std::filesystem::copy_file(full, path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

void BM_SqliteImport(benchmark::State& state) {
  const auto& rows = bench::ThesaurusRows();
  const std::string path = Scratch("command.sqlite");
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_close(bench::NewSqlite(path));
    state.ResumeTiming();
    sqlite3* db = OpenSqlite(path, state.range(0));
    bench::InsertRows(db, rows, rows.size());
    sqlite3_close(db);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_SqliteUpdateOneRow(benchmark::State& state) {
  const auto& rows = bench::ThesaurusRows();
  sqlite3* db = OpenSqlite(FullSqliteFile(), state.range(0));
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE t SET synonyms = ? WHERE words = ?", -1, &update, nullptr);
  std::size_t i = 0;
  std::string synonyms;
  for (auto _ : state) {
    const bench::TRow& row = rows[(i++ * 7919) % rows.size()];
    synonyms = row.synonyms + "|changed";
    sqlite3_bind_text(update, 1, synonyms.data(), static_cast<int>(synonyms.size()), SQLITE_STATIC);
    sqlite3_bind_text(update, 2, row.word.data(), static_cast<int>(row.word.size()), SQLITE_STATIC);
    if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("update failed");
    sqlite3_reset(update);
  }
  sqlite3_finalize(update);
  sqlite3_close(db);
}

void BM_SqliteDelete20000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = OpenSqlite(FullSqliteFile(), state.range(0));
    state.ResumeTiming();
    bench::Exec(db, "DELETE FROM t WHERE rowid IN (SELECT rowid FROM t LIMIT 20000)");
    sqlite3_close(db);
  }
}

BENCHMARK(BM_TalcdbImport)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteImport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TalcdbUpdateOneRow)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteUpdateOneRow)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TalcdbDelete20000)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteDelete20000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::RunThesaurusBenchmarks(argc, argv); }
