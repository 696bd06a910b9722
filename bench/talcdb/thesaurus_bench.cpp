// Builds the thesaurus table from the full MyThes English thesaurus the way
// `talcdb import-mythes` does (TTalcTableIO appending into a new file built
// in memory, written once) and the same table in SQLite, then measures side
// by side: build time, file size, open time and the latency of index lookups
// for a fixed mix of present and absent words (median and 99th percentile).
//
//   talcdb_thesaurus_bench [--dat=/usr/share/mythes/th_en_US_v2.dat] [--dir=/tmp]
//
// Every figure is a counter of one benchmark run per engine and stage.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/talcdb/sqlite_rows.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/new_database_file.h"
#include "talcdb/format/value_compare.h"
#include "talcdb/storage/field_buffers.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_io.h"
#include "text/windows_1252.h"

namespace {

using bench::Exec;
using bench::InsertRows;
using Clock = std::chrono::steady_clock;
using talcdb::TFieldEntry;

std::string gDatPath = "/usr/share/mythes/th_en_US_v2.dat";
std::filesystem::path gDir = std::filesystem::temp_directory_path();

struct TEntry {
  std::string word;      // Windows-1252
  std::string synonyms;  // CR LF between lines
};

// An entry is a line "word|count" followed by that many sense lines. For "happy|2" the next two
// lines are read as senses, and the line after them is taken as the next headword.
std::vector<TEntry> LoadThesaurus() {
  std::ifstream in(gDatPath);
  std::string line;
  std::getline(in, line);  // encoding line
  std::vector<TEntry> entries;
  std::string word, synonym;
  while (std::getline(in, line)) {
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    const int senses = std::atoi(line.c_str() + bar + 1);
    // A headword that does not convert is only noted here. Its sense lines must still be read
    // below, or they would be taken for headwords.
    const bool ok = text::Utf8ToCp1252(line.substr(0, bar), word);
    TEntry entry{word, {}};
    // Shared by all senses of one entry, so a synonym that occurs in two senses is stored once, at
    // its first place.
    std::unordered_set<std::string> seen;
    for (int s = 0; s < senses && std::getline(in, line); ++s) {
      std::size_t start = line.find('|');  // skip the part of speech
      while (start != std::string::npos) {
        const std::size_t end = line.find('|', start + 1);
        // In "(noun)|cat|dog" the first bar is at 6 and the next at 10, so the term is 3
        // characters from 7, "cat". The next round finds no further bar and takes the rest, "dog".
        std::string term = line.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        // Moved on before the filters, because their continue would otherwise test the same term
        // for ever.
        start = end;
        if (term.find("(generic term)") != std::string::npos ||
            term.find("(related term)") != std::string::npos ||
            term.find("(antonym)") != std::string::npos)
          continue;
        // Cut before the duplicate check, so "glad (similar term)" and a plain "glad" count as one
        // synonym.
        if (auto p = term.find(" (similar term)"); p != std::string::npos) term.resize(p);
        // The conversion comes first because the set holds converted texts. A term that cannot be
        // converted is dropped without losing the entry.
        if (!text::Utf8ToCp1252(term, synonym) || !seen.insert(synonym).second) continue;
        if (!entry.synonyms.empty()) entry.synonyms += "\r\n";
        entry.synonyms += synonym;
      }
    }
    // The limit counts Windows-1252 bytes and matches the width of the words field;
    // BenchRecord::Set would cut anything longer. An entry whose synonyms were all filtered out is
    // still kept, with an empty text.
    if (ok && !word.empty() && word.size() <= 128) entries.push_back(std::move(entry));
  }
  return entries;
}

const std::vector<TEntry>& Thesaurus() {
  static const std::vector<TEntry> entries = LoadThesaurus();
  return entries;
}

// The fixed mix of lookups: 3 of 4 present headwords, 1 of 4 absent words.
const std::vector<std::string>& Probes() {
  static const std::vector<std::string> probes = [] {
    // A fixed seed gives both engines, and later runs on the same data, the same probes. Of the
    // 20000, every fourth gets "qz" appended, which makes 5000. The thesaurus must not be empty,
    // as its size is the divisor.
    std::mt19937 random(2024);
    const auto& entries = Thesaurus();
    std::vector<std::string> words;
    for (int i = 0; i < 20000; ++i) {
      const std::string& w = entries[random() % entries.size()].word;
      words.push_back(i % 4 == 3 ? w + "qz" : w);
    }
    return words;
  }();
  return probes;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Sorts the caller's vector in place and needs at least one value. For 20000 latencies it reports
// positions 10000 and 19800, divided by 1000 to turn nanoseconds into microseconds.
void SetLatencies(benchmark::State& state, std::vector<double>& ns) {
  std::sort(ns.begin(), ns.end());
  state.counters["median_us"] = ns[ns.size() / 2] / 1000.0;
  state.counters["p99_us"] = ns[ns.size() * 99 / 100] / 1000.0;
}

// ---- TalcDB ----------------------------------------------------------------

const std::vector<TFieldEntry> kFields = {{"words", talcdb::ftString, 128, false},
                                          {"synonyms", talcdb::ftMemo, 0, false}};

std::string TalcPath() { return (gDir / "thesaurus_bench.tdb").string(); }

// One record that is refilled for every row or search. The buffers are given the addresses of its
// own members, in the order of kFields, so the record has to stay where it is while they are in
// use.
struct BenchRecord {
  // 128 characters, the width of the words field, and a terminating zero.
  char word[129] = {};
  talcdb::TOptimBlobStream memo;
  talcdb::TFieldBuffers buffers;
  BenchRecord() {
    buffers.Add(word, talcdb::ftString, 129);
    buffers.Add(&memo, talcdb::ftMemo, 0);
  }
  void Set(const std::string& w) {
    // The whole array is cleared because the copy writes no terminator: "cat" after "horse" would
    // otherwise read "catse". Copying at most 128 bytes keeps the last one zero.
    std::memset(word, 0, sizeof word);
    std::memcpy(word, w.data(), std::min<std::size_t>(w.size(), 128));
  }
};

// The path of `talcdb import-mythes`: the new file is filled in memory and
// written once, flushed to the disk (fill_ms + write_ms = build_ms).
void TalcBuild(benchmark::State& state) {
  const auto& entries = Thesaurus();
  for (auto _ : state) {
    std::filesystem::remove(TalcPath());
    talcdb::TDatabaseDesign design;
    talcdb::TIndexEntry index;
    index.name = "index";
    // Field numbers count from zero in kFields, so this index is keyed on words.
    index.keyFields = {0};
    design.tables.push_back({"table", kFields, {index}});
    // As talcdb import-mythes makes it: UTF-8 texts in the root order.
    talcdb::TExtensionRecord text;
    text.collatorVersion = talcdb::CollationFor(text).Version();
    design.extension = text;
    const auto start = Clock::now();
    talcdb::TNewDatabaseFile file(TalcPath(), design);
    {
      // The inner block ends the table object before the file is committed, and its destruction
      // counts towards fill_ms.
      talcdb::TTalcTableIO table(file.File(), "table");
      table.Open();
      BenchRecord record;
      for (const TEntry& e : entries) {
        record.Set(e.word);
        // The memo is reused between rows, so the previous synonyms have to go before the next are
        // written.
        record.memo.Clear();
        record.memo.Write(e.synonyms.data(), static_cast<std::int64_t>(e.synonyms.size()));
        table.AppendRecord(record.buffers, false);
      }
    }
    const auto filled = Clock::now();
    file.Commit(true);
    const auto end = Clock::now();
    state.counters["build_ms"] = Ms(end - start);
    state.counters["fill_ms"] = Ms(filled - start);
    state.counters["write_ms"] = Ms(end - filled);
  }
  state.counters["records"] = static_cast<double>(entries.size());
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(TalcPath())) / 1e6;
}

void TalcOpen(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    talcdb::TTalcDBFileIO file;
    file.Open(TalcPath(), talcdb::mtDisk, true, false);
    talcdb::TTalcTableIO table(file, "table");
    table.Open();
    // Taken before the objects go out of scope, so closing is not part of the open time.
    ms.push_back(Ms(Clock::now() - start));
    benchmark::DoNotOptimize(table.OrderList(1).size());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["open_ms"] = ms[ms.size() / 2];
}

void TalcLookup(benchmark::State& state) {
  talcdb::TTalcDBFileIO file;
  file.Open(TalcPath(), talcdb::mtDisk, true, false);
  talcdb::TTalcTableIO table(file, "table");
  table.Open();
  const talcdb::TEntryList& list = table.OrderList(1);
  BenchRecord key;
  std::vector<double> ns;
  int found = 0;
  for (auto _ : state) {
    ns.clear();
    found = 0;
    for (const std::string& w : Probes()) {
      // The time covers filling the key and searching the index, but not reading the synonyms.
      // SqliteLookup likewise fetches only a row number.
      const auto start = Clock::now();
      key.Set(w);
      const talcdb::TSearchResult r = table.SearchIndex(key.buffers, list, false, 0, 0);
      // Clock ticks are stored as they come; SetLatencies treats one tick as a nanosecond.
      ns.push_back(static_cast<double>((Clock::now() - start).count()));
      found += r.code == 0;
    }
  }
  SetLatencies(state, ns);
  state.counters["found"] = found;
}

// One comparison of two texts by CompareValues, which the key values that
// searches keep in memory stand for (a probe compares their sort keys).
void CompareTexts(benchmark::State& state) {
  const auto& probes = Probes();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& a = probes[i % probes.size()];
    // Neighbouring probes are compared, and the last is paired with the first. The sizes below
    // include the terminating zero that c_str guarantees.
    const std::string& b = probes[(i + 1) % probes.size()];
    benchmark::DoNotOptimize(talcdb::CompareValues({a.c_str(), a.size() + 1},
                                                   {b.c_str(), b.size() + 1}, false, false,
                                                   talcdb::ftString, talcdb::Collation()));
    ++i;
  }
}

// ---- SQLite ----------------------------------------------------------------

std::string SqlitePath() { return (gDir / "thesaurus_bench.sqlite").string(); }

sqlite3* SqliteOpen() {
  sqlite3* db = nullptr;
  sqlite3_open(SqlitePath().c_str(), &db);
  // The mapping limit is 256 MiB (256 * 1024 * 1024). In exclusive mode the connection keeps its
  // file lock after the first access instead of taking and releasing it for each statement.
  Exec(db, "PRAGMA mmap_size=268435456; PRAGMA locking_mode=EXCLUSIVE;");
  return db;
}

void SqliteBuild(benchmark::State& state) {
  const auto& entries = Thesaurus();
  for (auto _ : state) {
    std::filesystem::remove(SqlitePath());
    const auto start = Clock::now();
    sqlite3* db = SqliteOpen();
    // Without a journal or syncs the build does not wait for the disk. The index exists before the
    // rows, so each insert maintains it, as with the index in the design that TalcBuild fills.
    Exec(db,
         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
         "CREATE TABLE t(words TEXT, synonyms TEXT); CREATE INDEX i ON t(words);");
    InsertRows(db, entries, entries.size());
    sqlite3_close(db);
    // Closing the database is part of the build time.
    state.counters["build_ms"] = Ms(Clock::now() - start);
  }
  state.counters["records"] = static_cast<double>(entries.size());
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(SqlitePath())) / 1e6;
}

void SqliteOpenBench(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    sqlite3* db = SqliteOpen();
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE words = ?", -1, &find, nullptr);
    sqlite3_bind_text(find, 1, "a", 1, SQLITE_STATIC);
    sqlite3_step(find);  // ready for the first lookup: schema read, lock taken
    ms.push_back(Ms(Clock::now() - start));
    sqlite3_finalize(find);
    sqlite3_close(db);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["open_ms"] = ms[ms.size() / 2];
}

void SqliteLookup(benchmark::State& state) {
  sqlite3* db = SqliteOpen();
  sqlite3_stmt* find = nullptr;
  // An index entry in SQLite carries the rowid, so this query can be answered from the index
  // without visiting the table row.
  sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE words = ?", -1, &find, nullptr);
  std::vector<double> ns;
  int found = 0;
  for (auto _ : state) {
    ns.clear();
    found = 0;
    for (const std::string& w : Probes()) {
      const auto start = Clock::now();
      sqlite3_bind_text(find, 1, w.data(), static_cast<int>(w.size()), SQLITE_STATIC);
      found += sqlite3_step(find) == SQLITE_ROW;
      // Inside the timed span because every lookup needs it: the next bind would fail on a
      // statement that has not been reset.
      sqlite3_reset(find);
      ns.push_back(static_cast<double>((Clock::now() - start).count()));
    }
  }
  SetLatencies(state, ns);
  state.counters["found"] = found;
  sqlite3_finalize(find);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dat=", 6) == 0) gDatPath = argv[i] + 6;
    if (std::strncmp(argv[i], "--dir=", 6) == 0) gDir = argv[i] + 6;
  }
  benchmark::Initialize(&argc, argv);
  // Loads the data and draws the probes up front, so no benchmark pays for them.
  Thesaurus();
  Probes();
  // Benchmarks run in the order of registration. The builds come first because the open and lookup
  // stages work on the files they leave behind, so a filter that skips a build leaves those stages
  // without their file.
  benchmark::RegisterBenchmark("build/talcdb", TalcBuild)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("build/sqlite", SqliteBuild)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  // With an odd count the median is a measured value: position 10 of 21, with ten on either side.
  benchmark::RegisterBenchmark("open/talcdb", TalcOpen)
      ->Iterations(21)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("open/sqlite", SqliteOpenBench)
      ->Iterations(21)
      ->Unit(benchmark::kMillisecond);
  // Each pass clears the latencies, so the figures come from the third pass, after two have warmed
  // the caches.
  benchmark::RegisterBenchmark("lookup/talcdb", TalcLookup)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("compare/talcdb", CompareTexts);
  benchmark::RegisterBenchmark("lookup/sqlite", SqliteLookup)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(TalcPath());
  std::filesystem::remove(SqlitePath());
  return 0;
}
