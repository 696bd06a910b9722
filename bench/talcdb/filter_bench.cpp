// `talcdb filter` over the full English thesaurus against the same query in
// SQLite on the same rows: a LIKE on the headword and a range comparison.
// Both sides produce the matching records as text lines. The last two
// benchmarks leave the opening out: the filter on a table already open
// against the query on a connection already open. SQLite runs in its
// fastest settings for a read (memory-mapped I/O, an exclusive lock); the
// table runs shared, as the program opens it (a lock per pass and per
// record read), and exclusively (`talcdb filter --exclusive`: no lock).
//
// BM_FormatFloor times only what the file format itself demands of the
// range filter with its open: the floor under BM_TalcdbFilter.
//
//   talcdb_filter_bench [--dat=/usr/share/mythes/th_en_US_v2.dat]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <ostream>
#include <streambuf>

#include "bench/talcdb/bench_thesaurus.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/os_file.h"
#include "talcdb/format/table_header.h"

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

// The least that the file format asks of a range filter with its open,
// and nothing else: the file opened, the record tab and the first index's
// tab read as the table reads them (the blocks of each 1,024 records with
// one positioned read), their items decoded into arrays kept from run to
// run, and the index chain walked one link at a time into an order of
// slots. No lock, no lists of the table component, no filter, no output.
// An index is a chain of next links, so no range can be found before the
// whole chain is read and walked: BM_TalcdbFilter cannot take less.
void BM_FormatFloor(benchmark::State& state) {
  using namespace talcdb::layout;
  const std::string& path = bench::ThesaurusFile();
  talcdb::TTableHeader header;
  std::int64_t headerOffset = 0;
  {
    talcdb::TTalcDBFileIO file;
    file.Open(path, talcdb::mtDisk, true, false);
    file.ReadTableHeader(0, header);
    headerOffset = file.Directory().HeaderOffset(0);
  }
  const std::int32_t total = header.RecordTotal();
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(total));
  std::vector<std::uint8_t> deleted(static_cast<std::size_t>(total));
  std::vector<std::int32_t> next(static_cast<std::size_t>(total));
  std::vector<std::int32_t> order(static_cast<std::size_t>(total));
  std::vector<std::uint8_t> buffer;
  std::size_t listed = 0;
  for (auto _ : state) {
    const talcdb::os::TOpenResult opened = talcdb::os::OpenFile(path, false, false);
    if (!opened.ok) state.SkipWithError("cannot open the thesaurus");
    std::uint8_t headerBytes[kTableHeaderSize];
    talcdb::os::ReadAt(opened.handle, headerBytes, kTableHeaderSize, headerOffset);
    std::int64_t records = talcdb::GetInt32(headerBytes + kTblFirstRecordTabBlock);
    std::int64_t links = talcdb::GetInt32(headerBytes + kTblIndexes + kIdxFirstBlock);
    for (std::int32_t first = 0; first < total; first += kItemsPerBlock) {
      const std::int32_t n = std::min(kItemsPerBlock, total - first);
      const std::int64_t start = std::min(records, links);
      const std::int64_t end = std::max(records + kTabItems + n * kRecordTabItemSize,
                                        links + kTabItems + n * kIndexTabItemSize);
      buffer.resize(static_cast<std::size_t>(end - start));
      talcdb::os::ReadAt(opened.handle, buffer.data(), end - start, start);
      const std::uint8_t* r = buffer.data() + (records - start);
      const std::uint8_t* x = buffer.data() + (links - start);
      for (std::int32_t k = 0; k < n; ++k) {
        const std::size_t slot = static_cast<std::size_t>(first) + static_cast<std::size_t>(k);
        offsets[slot] = talcdb::GetInt32(r + kTabItems + k * kRecordTabItemSize);
        deleted[slot] = r[kTabItems + k * kRecordTabItemSize + 4];
        next[slot] = talcdb::GetInt32(x + kTabItems + k * kIndexTabItemSize + 4);
      }
      records = talcdb::GetInt32(r);
      links = talcdb::GetInt32(x);
    }
    listed = 0;
    std::int32_t slot = talcdb::GetInt32(headerBytes + kTblIndexes + kIdxHead);
    for (std::int32_t steps = 0; slot >= 0 && slot < total && steps < total; ++steps) {
      if (deleted[static_cast<std::size_t>(slot)] == 0) order[listed++] = slot;
      slot = next[static_cast<std::size_t>(slot)];
    }
    talcdb::os::CloseFile(opened.handle);
    benchmark::DoNotOptimize(offsets.data());
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["records"] = static_cast<double>(listed);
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
BENCHMARK(BM_FormatFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return bench::RunThesaurusBenchmarks(argc, argv); }
