// Shared set-up of the table-component benchmarks: the full English
// thesaurus built once per run with `talcdb import-mythes` into a scratch
// folder, its rows read back through the table component, and the same
// rows loaded into SQLite (one table, an index on the word).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/talcdb/sqlite_rows.h"
#include "talcdb/dataset/talc_table.h"
#include "tools/talcdb/arguments.h"
#include "tools/talcdb/commands.h"

namespace bench {

struct TRow {
  std::string word;
  std::string synonyms;
};

inline std::string gDatPath = "/usr/share/mythes/th_en_US_v2.dat";

inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/talcdb-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
    return std::filesystem::path(pattern);
  }();
  return dir;
}

inline void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

inline const std::string& ThesaurusFile() {
  static const std::string path = [] {
    const std::string file = (ScratchDir() / "thesaurus.tdb").string();
    talcdb::tool::TArguments args;
    args.command = "import-mythes";
    args.positional = {file, gDatPath};
    std::ostringstream report;
    talcdb::tool::RunImportMythes(args, report);
    return file;
  }();
  return path;
}

inline const std::vector<TRow>& ThesaurusRows() {
  static const std::vector<TRow> rows = [] {
    std::vector<TRow> read;
    talcdb::TTalcTable table;
    table.SetDatabaseName(ThesaurusFile());
    table.SetTableName("table");
    table.Open();
    for (table.First(); !table.Eof(); table.Next())
      read.push_back(
          {table.FieldByName("words").AsString(), table.FieldByName("synonyms").AsString()});
    return read;
  }();
  return rows;
}

// A new SQLite file with t(words, synonyms) and an index on words.
inline sqlite3* NewSqlite(const std::string& path) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "CREATE TABLE t(words TEXT, synonyms TEXT); CREATE INDEX i ON t(words);");
  return db;
}

// The main of a benchmark program over the thesaurus: takes --dat=PATH,
// runs the registered benchmarks and removes the scratch folder.
inline int RunThesaurusBenchmarks(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dat=", 6) == 0) gDatPath = argv[i] + 6;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveScratch();
  return 0;
}

}  // namespace bench
