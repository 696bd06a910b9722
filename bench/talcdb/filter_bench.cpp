// `talcdb filter` over the full English thesaurus against the same query in
// SQLite on the same rows: a LIKE on the headword and a range comparison.
// Both sides produce the matching records as text lines. The last two
// benchmarks leave the opening out: the filter on a table already open
// against the query on a connection already open. SQLite runs in its
// fastest settings for a read (memory-mapped I/O, an exclusive lock); the
// table runs shared, as the program opens it (a lock per pass and per
// record read), and exclusively (`talcdb filter --exclusive`: no lock).
//
//   talcdb_filter_bench [--dat=/usr/share/mythes/th_en_US_v2.dat]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <ostream>
#include <streambuf>

#include "bench/talcdb/bench_thesaurus.h"

namespace {

// Counts the lines written to it and keeps nothing.
class TLineCounter : public std::streambuf {
 public:
  std::size_t lines = 0;

 protected:
  int overflow(int c) override {
    if (c == '\n') ++lines;
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i)
      if (s[i] == '\n') ++lines;
    return n;
  }
};

struct TQuery {
  const char* name;
  const char* filter;  // the filter language
  const char* where;   // SQL
};

const TQuery kQueries[] = {
    {"like", "words LIKE '%ness'", "words LIKE '%ness'"},
    {"compare", "words >= 'sun' AND words < 'sup'", "words >= 'sun' AND words < 'sup'"},
};

const std::string& SqliteFile() {
  static const std::string path = [] {
    std::string file = (bench::ScratchDir() / "thesaurus.sqlite").string();
    sqlite3* db = bench::NewSqlite(file);
    bench::InsertRows(db, bench::ThesaurusRows(), bench::ThesaurusRows().size());
    sqlite3_close(db);
    return file;
  }();
  return path;
}

// Arguments: the query; 1 to open the file exclusively.
void BM_TalcdbFilter(benchmark::State& state) {
  const TQuery& q = kQueries[state.range(0)];
  const bool exclusive = state.range(1) != 0;
  state.SetLabel(std::string(exclusive ? "exclusive: " : "shared: ") + q.filter);
  talcdb::tool::TArguments args;
  args.command = "filter";
  args.positional = {bench::ThesaurusFile(), "table", q.filter};
  if (exclusive) args.flags.emplace_back("--exclusive");
  std::size_t lines = 0;
  for (auto _ : state) {
    TLineCounter counter;
    std::ostream out(&counter);
    talcdb::tool::RunFilter(args, out);
    lines = counter.lines;
  }
  state.counters["records"] = static_cast<double>(lines);
}

void BM_SqliteFilter(benchmark::State& state) {
  const TQuery& q = kQueries[state.range(0)];
  state.SetLabel(q.where);
  const std::string sql = std::string("SELECT words, synonyms FROM t WHERE ") + q.where;
  const std::string& file = SqliteFile();  // made before the timing
  std::size_t lines = 0;
  for (auto _ : state) {
    TLineCounter counter;
    std::ostream out(&counter);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    bench::Exec(db, "PRAGMA mmap_size=268435456; PRAGMA locking_mode=EXCLUSIVE;");
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
    std::size_t rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      ++rows;
      out.write(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                sqlite3_column_bytes(select, 0));
      out << '\t';
      out.write(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                sqlite3_column_bytes(select, 1));
      out << '\n';
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    // Synonyms hold line breaks of their own, so rows are counted here.
    lines = rows;
  }
  state.counters["records"] = static_cast<double>(lines);
}

// The filter alone: on a table (a connection) already open, setting the
// filter and reading the records it accepts, field by field, after one
// untimed pass on each side (the table builds the index's order list at its
// first use, which belongs to its opening; BM_TalcdbFilter times that).
// Arguments as for BM_TalcdbFilter.
void BM_TalcdbFilterOpenTable(benchmark::State& state) {
  const TQuery& q = kQueries[state.range(0)];
  const bool exclusive = state.range(1) != 0;
  state.SetLabel(std::string(exclusive ? "exclusive: " : "shared: ") + q.filter);
  talcdb::TTalcTable table;
  table.SetExclusive(exclusive);
  table.SetDatabaseName(bench::ThesaurusFile());
  table.SetTableName("table");
  table.Open();
  talcdb::TField& words = table.FieldByName("words");
  talcdb::TField& synonyms = table.FieldByName("synonyms");
  std::size_t rows = 0, bytes = 0;
  const auto pass = [&] {
    table.SetFiltered(false);
    table.SetFilter(q.filter);
    table.SetFiltered(true);
    rows = 0;
    for (table.First(); !table.Eof(); table.Next()) {
      bytes += words.AsString().size() + synonyms.AsString().size();
      ++rows;
    }
  };
  pass();  // untimed, as on the SQLite side: it builds the index's order list
  for (auto _ : state) pass();
  benchmark::DoNotOptimize(bytes);
  state.counters["records"] = static_cast<double>(rows);
}

void BM_SqliteFilterOpenConnection(benchmark::State& state) {
  const TQuery& q = kQueries[state.range(0)];
  state.SetLabel(q.where);
  const std::string sql = std::string("SELECT words, synonyms FROM t WHERE ") + q.where;
  sqlite3* db = nullptr;
  sqlite3_open_v2(SqliteFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  bench::Exec(db, "PRAGMA mmap_size=268435456; PRAGMA locking_mode=EXCLUSIVE;");
  std::size_t rows = 0, bytes = 0;
  const auto pass = [&] {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
    rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      bytes += std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))).size() +
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))).size();
      ++rows;
    }
    sqlite3_finalize(select);
  };
  pass();  // untimed: reads the schema and maps the pages of the index
  for (auto _ : state) pass();
  sqlite3_close(db);
  benchmark::DoNotOptimize(bytes);
  state.counters["records"] = static_cast<double>(rows);
}

BENCHMARK(BM_TalcdbFilter)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_SqliteFilter)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TalcdbFilterOpenTable)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_SqliteFilterOpenConnection)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return bench::RunThesaurusBenchmarks(argc, argv); }
