// Opening a table for the commands that read through the engine's table
// component (find, lookup), so that they take the same path as the program.
//
// TToolLogin registers, while it lives, the login handler of the tool: the
// password comes from --password-file or is typed at the terminal, and is
// asked for only when the database is encrypted.
#pragma once

#include <string>

#include "talcdb/dataset/platform.h"
#include "talcdb/dataset/talc_table.h"
#include "tools/talcdb/arguments.h"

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

// DatabaseName := path, TableName := tableName, Active := true.
void OpenTable(TTalcTable& table, const std::string& path, const std::string& tableName);

// The current record as one line of `dump`: values in field order, as text,
// escaped and separated by TAB.
std::string RecordLine(TTalcTable& table);

// Whether the option (for example "--ci") was given.
bool HasFlag(const TArguments& args, const std::string& flag);

}  // namespace talcdb::tool
