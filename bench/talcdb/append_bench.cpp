// Appending 100,000 thesaurus records to a new file through the table
// component (Append, field values, Post, as a program would) against SQLite
// inserting the same rows in one transaction into a table with an index on
// the word. The rows come in the thesaurus's order and, in a second run,
// shuffled. Arg 2 and 3 make the same appends inside one TWriteBatch;
// BM_TalcdbAppendRecords hands them to table storage as one batch.
// SQLite inserts every row in one transaction, with its default settings
// (rollback journal, synchronous FULL, normal locking) and, Arg 2 and 3, in
// its fastest (no journal, no syncing, an exclusive lock).
//
//   talcdb_append_bench [--dat=/usr/share/mythes/th_en_US_v2.dat]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "bench/talcdb/bench_thesaurus.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/format/database_builder.h"
#include "text/text_encoding.h"
#include "tools/talcdb/storage_record.h"

namespace {

constexpr std::size_t kRecords = 100000;

const std::vector<bench::TRow>& Rows(bool shuffled) {
  static const std::vector<bench::TRow> shuffledRows = [] {
    std::vector<bench::TRow> rows = bench::ThesaurusRows();
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    return rows;
  }();
  return shuffled ? shuffledRows : bench::ThesaurusRows();
}

// A new, empty file with the thesaurus table: words indexed, synonyms a memo.
std::string NewThesaurusFile() {
  std::string path = (bench::ScratchDir() / "append.tdb").string();
  talcdb::TDatabaseDesign design;
  design.tables.push_back(
      {"table",
       {{"words", talcdb::ftString, 128, false}, {"synonyms", talcdb::ftMemo, 0, false}},
       {{"index", 0, {0}, 0, 0}}});
  std::filesystem::remove(path);
  talcdb::CreateDatabaseFile(path, design);
  return path;
}

void BM_TalcdbAppend(benchmark::State& state) {
  const auto& rows = Rows((state.range(0) & 1) != 0);
  const bool batched = (state.range(0) & 2) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewThesaurusFile();
    state.ResumeTiming();
    talcdb::TTalcTable table;
    table.SetDatabaseName(path);
    table.SetTableName("table");
    table.Open();
    talcdb::TField& word = table.FieldByName("words");
    talcdb::TField& synonyms = table.FieldByName("synonyms");
    std::optional<talcdb::TTalcTable::TWriteBatch> batch;
    if (batched) batch.emplace(table);
    for (std::size_t i = 0; i < kRecords && i < rows.size(); ++i) {
      table.Append();
      word.SetAsString(rows[i].word);
      synonyms.SetAsString(rows[i].synonyms);
      table.Post();
    }
    table.Database()->FlushFile();
    batch.reset();
  }
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

// The same rows through table storage's batch (AppendRecords), as
// `talcdb import` appends them: one hold of the lock, a few writes.
void BM_TalcdbAppendRecords(benchmark::State& state) {
  const auto& rows = Rows(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewThesaurusFile();
    state.ResumeTiming();
    talcdb::TTalcTable table;
    table.SetDatabaseName(path);
    table.SetTableName("table");
    table.Open();
    talcdb::TTalcTableIO& storage = *table.TableStorage();
    talcdb::TTalcDBFileIO& file = *table.Database()->FileIO();
    const talcdb::TTextEncoding encoding = table.TextCollation().Encoding();
    talcdb::tool::StorageRecord record(storage.Header(), file);
    std::string stored;
    std::size_t next = 0;
    const auto source = [&]() -> talcdb::TFieldBuffers* {
      if (next == kRecords || next == rows.size()) return nullptr;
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
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SqliteAppend(benchmark::State& state) {
  const auto& rows = Rows((state.range(0) & 1) != 0);
  const bool fastest = (state.range(0) & 2) != 0;
  const std::string path = (bench::ScratchDir() / "append.sqlite").string();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = bench::NewSqlite(path);
    if (fastest) {
      bench::Exec(db,
                  "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                  "PRAGMA locking_mode=EXCLUSIVE;");
    }
    state.ResumeTiming();
    bench::InsertRows(db, rows, kRecords);
    sqlite3_close(db);
  }
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_TalcdbAppend)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TalcdbAppendRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SqliteAppend)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return bench::RunThesaurusBenchmarks(argc, argv); }
