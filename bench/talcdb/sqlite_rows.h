// The SQLite side of the thesaurus benchmarks: running SQL that must work,
// and inserting word/synonym rows into t(words, synonyms) in one
// transaction.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace bench {

// Raises std::runtime_error with SQLite's message when the SQL fails.
inline void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

// Rows: a range of records with string members word and synonyms; the
// first count of them go in.
template <class Rows>
void InsertRows(sqlite3* db, const Rows& rows, std::size_t count) {
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  std::size_t done = 0;
  for (const auto& r : rows) {
    if (done++ == count) break;
    sqlite3_bind_text(insert, 1, r.word.data(), static_cast<int>(r.word.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, r.synonyms.data(), static_cast<int>(r.synonyms.size()),
                      SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
}

}  // namespace bench
