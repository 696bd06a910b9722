// Opening a table for the commands that read through the engine's table
// component (find, lookup), so that they take the same path as the program.
//
// TToolLogin registers, while it lives, the login handler of the tool: the
// password comes from --password-file or is typed at the terminal, and is
// asked for only when the database is encrypted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "talcdb/dataset/platform.h"
#include "talcdb/dataset/talc_table.h"
#include "tools/talcdb/arguments.h"

namespace talcdb {
class TTalcDatabase;
}

namespace talcdb::tool {

class TToolLogin {
 public:
  explicit TToolLogin(const TArguments& args);
  ~TToolLogin();
  TToolLogin(const TToolLogin&) = delete;
  TToolLogin& operator=(const TToolLogin&) = delete;

 private:
  TLoginHandler previous_;
};

// DatabaseName := path, TableName := tableName, Active := true; with a
// filter expression the table shows only the records it accepts.
void OpenTable(TTalcTable& table, const std::string& path, const std::string& tableName,
               const std::optional<std::string>& filter = std::nullopt);

// The table's stored fields, described as the value texts need them.
std::vector<TFieldEntry> FieldEntries(TTalcTable& table);

// The stored bytes of field f (0-based) of the current record: the value's
// bytes, or a blob's content.
std::string StoredBytes(TTalcTable& table, int f);
// Replaces the value of field f of the record being edited or inserted by
// stored bytes (see value_text.h).
void SetStoredBytes(TTalcTable& table, int f, const std::vector<std::uint8_t>& bytes);

// The current record as one line of `dump`: values in field order, as text,
// escaped and separated by TAB.
std::string RecordLine(TTalcTable& table);

// A command's writes as one transaction of the table's database: every
// reader sees all of them or none. Commit ends it; an object that goes
// without (a refused write) rolls every write back.
class TToolTransaction {
 public:
  explicit TToolTransaction(TTalcTable& table);
  ~TToolTransaction();
  TToolTransaction(const TToolTransaction&) = delete;
  TToolTransaction& operator=(const TToolTransaction&) = delete;
  void Commit();
  void Rollback();

 private:
  TTalcDatabase* database_;
  bool ended_ = false;
};

// After a refused write: rolls back the command's transaction, drops the
// record being edited and raises TToolError with
// "<where><engine message> (<done>)".
[[noreturn]] void StopWriting(TTalcTable& table, TToolTransaction& transaction,
                              const std::string& where, const std::exception& error,
                              const std::string& done);

// The count with its noun, plural unless it is 1: "1 record", "2 records",
// "0 tables".
std::string CountText(std::size_t count, const std::string& noun = "record");

// The expression of --where, when it was given.
std::optional<std::string> WhereFilter(const TArguments& args);

// Whether the option (for example "--ci") was given.
bool HasFlag(const TArguments& args, const std::string& flag);

// A UTF-8 text of the command line in the encoding of the table's file;
// TToolError "<what> '<text>' cannot be written in Windows-1252" when the
// file cannot hold it.
std::string StoredForm(TTalcTable& table, const std::string& utf8, const std::string& what);

}  // namespace talcdb::tool
