// The thesaurus lookup of the synonym view (lower-case retry, nearest word)
// through the table component on the full English thesaurus, side by side
// with the same lookups on the same data in SQLite in its fastest settings
// (memory-mapped I/O and an exclusive lock), in one run: the time from
// Active := true to the first lookup, and the median and 99th percentile of
// one lookup over a fixed mix of words (as typed, capitalised, inflected so
// that the nearest word is needed, and absent). The table runs as the
// program opens it (shared: a lock per lookup) and opened exclusively.
// Auto-spin runs the same three ways, and a fourth holding the file's lock
// for the whole article (as a batch of lookups does), against the same
// lookups in SQLite.
//
//   talcdb_lookup_bench --db=default.tdb [--dir=/tmp]
//   (make the file with: talcdb import-mythes default.tdb th_en_US_v2.dat)
//   talcdb_lookup_bench --db=default.tdb --only=talcdb   (for /usr/bin/time -v)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "spin/marker_set.h"
#include "talcdb/dataset/talc_table.h"
#include "talcdb/storage/table_lock_scope.h"
#include "text/ascii_case.h"
#include "thesaurus/thesaurus_auto_spin.h"
#include "thesaurus/thesaurus_lookup.h"

namespace {

using Clock = std::chrono::steady_clock;

// Set by main before the first benchmark runs. An empty value makes main print the usage and
// return 2.
std::string gDb;
// Compared only with "sqlite" and "talcdb", each of which leaves out the other side; with another
// value, or none, both sides are registered.
std::string gOnly;
// Holds the SQLite copy of the rows; the TalcDB file is read where --db points.
std::filesystem::path gDir = std::filesystem::temp_directory_path();

// The SQLite side of the comparison. One SELECT is prepared in Open and reused by each lookup
// until Close, so parsing the SQL counts towards opening and not towards a lookup.
class SqliteThesaurus : public thesaurus::ThesaurusAccess {
 public:
  explicit SqliteThesaurus(bool = false) {}
  void Open(const std::string& path, const std::string&) override {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db_, "PRAGMA mmap_size=268435456; PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr,
                 nullptr);
    sqlite3_prepare_v2(db_, "SELECT synonyms FROM thesaurus WHERE words = ?1", -1, &find_, nullptr);
  }
  void Close() override {
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(find_);
    sqlite3_close(db_);
    find_ = nullptr;
    db_ = nullptr;
  }
  bool IsOpen() const override { return db_ != nullptr; }
  bool FindByValues(const std::string& word) override {
    // The previous call may have left the statement standing on a row, and SQLite rejects a bind
    // until it is reset. SQLITE_STATIC keeps only a pointer to the word, which is enough because
    // each call binds anew before it steps.
    sqlite3_reset(find_);
    sqlite3_bind_text(find_, 1, word.data(), static_cast<int>(word.size()), SQLITE_STATIC);
    if (sqlite3_step(find_) != SQLITE_ROW) return false;
    // Copied because SQLite's pointer is good only until the next step or reset. A miss returns
    // earlier and leaves the last match here, so Synonyms belongs to a lookup that returned true.
    current_.assign(reinterpret_cast<const char*>(sqlite3_column_text(find_, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(find_, 0)));
    return true;
  }
  std::string Synonyms() override { return current_; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  std::string current_;
};

class TableThesaurus : public thesaurus::ThesaurusAccess {
 public:
  // Exclusive mode is chosen before Open, which is when the file is opened.
  explicit TableThesaurus(bool exclusive = false) { table_.SetExclusive(exclusive); }
  void Open(const std::string& path, const std::string& table) override {
    table_.SetDatabaseName(path);
    table_.SetTableName(table);
    table_.Open();
  }
  void Close() override { table_.Close(); }
  bool IsOpen() const override { return table_.Active(); }
  bool FindByValues(const std::string& word) override { return table_.FindByValues("words", word); }
  std::string Synonyms() override { return table_.FieldByName("synonyms").AsString(); }
  talcdb::TTalcTable& Table() { return table_; }

 private:
  talcdb::TTalcTable table_;
};

struct Data {
  std::vector<std::pair<std::string, std::string>> rows;
  std::vector<std::string> words;  // the lookup sequence
  std::string sqlitePath;
};

// Built on the first call and then shared by all benchmarks, so main must have set gDb and gDir by
// then. Callers fetch it before their timed loops. The rows are read through the table, and the
// SQLite file is made from those same rows whichever side is to run.
const Data& TheData() {
  static const Data data = [] {
    Data d;
    TableThesaurus source;
    source.Open(gDb, "table");
    auto& t = source.Table();
    for (t.First(); !t.Eof(); t.Next())
      d.rows.emplace_back(t.FieldByName("words").AsString(), t.FieldByName("synonyms").AsString());
    source.Close();
    // A fixed seed gives the same 20,000 lookups in each run over the same rows.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
      const std::string& w = d.rows[random() % d.rows.size()].first;
      // Each of the four kinds gets 5,000 words. From a headword "make" they would be "make",
      // "Make", "makeing" and "zqmake"; the endings follow no spelling rule.
      switch (i % 4) {
        case 0:
          d.words.push_back(w);
          break;
        case 1: {
          std::string capital = w;
          if (!capital.empty()) capital[0] = text::AsciiUpper(capital[0]);
          d.words.push_back(capital);
          break;
        }
        case 2:
          d.words.push_back(w + "ing");
          break;
        default:
          d.words.push_back("zq" + w);
          break;
      }
    }
    d.sqlitePath = (gDir / "talcdb_lookup_bench.sqlite").string();
    // A copy left by an earlier run would make CREATE TABLE fail and the rows pile up twice.
    std::filesystem::remove(d.sqlitePath);
    sqlite3* db = nullptr;
    sqlite3_open(d.sqlitePath.c_str(), &db);
    // The transaction stays open over all the inserts, which spares a commit per row.
    sqlite3_exec(db, "CREATE TABLE thesaurus(words TEXT, synonyms TEXT); BEGIN", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO thesaurus VALUES(?1, ?2)", -1, &insert, nullptr);
    for (const auto& [w, s] : d.rows) {
      sqlite3_bind_text(insert, 1, w.data(), static_cast<int>(w.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Indexing after the load builds the index once instead of updating it at each insert.
    sqlite3_exec(db, "COMMIT; CREATE INDEX byword ON thesaurus(words)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return d;
  }();
  return data;
}

// Takes a copy, so sorting leaves the caller's order alone. The rank is rounded down: for 20,000
// values, p = 0.5 gives index 9999 and p = 0.99 gives 19799. The vector must not be empty, or
// size() - 1 wraps round.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The flag `sqlite` only picks the path and must agree with TThesaurus. Opening and the first
// lookup are timed together, then each word by itself, the first one again. The counters describe
// the last iteration.
template <typename TThesaurus>
void Lookups(benchmark::State& state, bool sqlite, bool exclusive = false) {
  const Data& data = TheData();
  const std::string path = sqlite ? data.sqlitePath : gDb;
  std::vector<double> perLookup;
  double openMs = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    TThesaurus thesaurus(exclusive);
    thesaurus::SynonymLookup lookup;
    const auto start = Clock::now();
    thesaurus.Open(path, "table");
    thesaurus::LookupSynonyms(thesaurus, data.words.front(), true, lookup);
    openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    perLookup.clear();
    found = 0;
    for (const std::string& w : data.words) {
      const auto t0 = Clock::now();
      found += thesaurus::LookupSynonyms(thesaurus, w, true, lookup) ? 1 : 0;
      perLookup.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    thesaurus.Close();
  }
  state.counters["open_to_first_ms"] = openMs;
  state.counters["median_us"] = Percentile(perLookup, 0.5);
  state.counters["p99_us"] = Percentile(perLookup, 0.99);
  state.counters["found"] = static_cast<double>(found);
  state.counters["lookups"] = static_cast<double>(perLookup.size());
}

// `words` headwords in sentences of twelve, each starting with a capital;
// one word in ten is changed into one the thesaurus lacks.
std::string AutoSpinArticle(const Data& data, std::size_t words) {
  std::vector<const std::string*> heads;
  for (const auto& row : data.rows) {
    // The test for empty is needed because all_of accepts an empty word, and w[0] is written
    // below. The pointers stay good because the rows no longer change.
    if (!row.first.empty() && std::all_of(row.first.begin(), row.first.end(),
                                          [](char c) { return c >= 'a' && c <= 'z'; }))
      heads.push_back(&row.first);
  }
  std::mt19937 random(11);
  std::string article;
  for (std::size_t k = 0; k < words; ++k) {
    std::string w = *heads[random() % heads.size()];
    // Words 9, 19, 29 and so on are changed, 100 in an article of 1,000. These positions are odd
    // and sentence starts (0, 12, 24) are even, so a changed word is never the capitalised one.
    if (k % 10 == 9) w += "zq";
    if (k % 12 == 0) w[0] = text::AsciiUpper(w[0]);
    article += w;
    article += k % 12 == 11 ? ".\n" : " ";
  }
  return article;
}

// kOneLock opens the table shared, like kShared, but takes one lock around the whole article.
enum class Hold { kShared, kExclusive, kOneLock };

// The article is made before the loop, so an iteration times opening, spinning and closing.
template <typename TThesaurus>
void AutoSpins(benchmark::State& state, bool sqlite, Hold hold = Hold::kShared) {
  const Data& data = TheData();
  const std::string article = AutoSpinArticle(data, static_cast<std::size_t>(state.range(0)));
  int wrapped = 0;
  for (auto _ : state) {
    TThesaurus thesaurus(hold == Hold::kExclusive);
    thesaurus.Open(sqlite ? data.sqlitePath : gDb, "table");
    spin::AutoSpinOptions options;
    options.markers = spin::MarkerStyle(0);
    {
      // The inner block releases the lock before Close, while the table it was taken on is still
      // open.
      std::optional<talcdb::TTableLockScope> lock;
      // Must be `if constexpr`: SqliteThesaurus has no Table(), so this branch would not compile
      // for it.
      if constexpr (std::is_same_v<TThesaurus, TableThesaurus>) {
        if (hold == Hold::kOneLock) lock.emplace(*thesaurus.Table().TableStorage());
      }
      wrapped = thesaurus::AutoSpinWithThesaurus(article, thesaurus, options).wrapped;
    }
    thesaurus.Close();
  }
  state.counters["wrapped"] = wrapped;
}

}  // namespace

int main(int argc, char** argv) {
  // Read before registration, which depends on gOnly. If a flag is repeated, the last one wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--db=", 5) == 0) gDb = argv[i] + 5;
    if (std::strncmp(argv[i], "--dir=", 6) == 0) gDir = argv[i] + 6;
    if (std::strncmp(argv[i], "--only=", 7) == 0) gOnly = argv[i] + 7;
  }
  if (gDb.empty()) {
    std::fprintf(stderr,
                 "usage: talcdb_lookup_bench --db=FILE.tdb [--dir=D] [--only=talcdb|sqlite]\n");
    return 2;
  }
  if (gOnly != "sqlite") {
    // One iteration is enough for a lookup benchmark, as it already makes 20,000 timed lookups.
    benchmark::RegisterBenchmark("Lookup/TalcDB",
                                 [](benchmark::State& s) { Lookups<TableThesaurus>(s, false); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "Lookup/TalcDB-exclusive",
        [](benchmark::State& s) { Lookups<TableThesaurus>(s, false, true); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  if (gOnly != "talcdb")
    benchmark::RegisterBenchmark("Lookup/SQLite",
                                 [](benchmark::State& s) { Lookups<SqliteThesaurus>(s, true); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  // The article's length in words, passed as Arg; here the library chooses the number of
  // iterations.
  for (int words : {1000, 100000}) {
    if (gOnly != "sqlite") {
      benchmark::RegisterBenchmark("AutoSpin/TalcDB",
                                   [](benchmark::State& s) { AutoSpins<TableThesaurus>(s, false); })
          ->Arg(words)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(
          "AutoSpin/TalcDB-exclusive",
          [](benchmark::State& s) { AutoSpins<TableThesaurus>(s, false, Hold::kExclusive); })
          ->Arg(words)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(
          "AutoSpin/TalcDB-one-lock",
          [](benchmark::State& s) { AutoSpins<TableThesaurus>(s, false, Hold::kOneLock); })
          ->Arg(words)
          ->Unit(benchmark::kMillisecond);
    }
    if (gOnly != "talcdb")
      benchmark::RegisterBenchmark("AutoSpin/SQLite",
                                   [](benchmark::State& s) { AutoSpins<SqliteThesaurus>(s, true); })
          ->Arg(words)
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
