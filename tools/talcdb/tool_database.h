// TToolDatabase: a database file opened for one command of the tool, with
// its password checked, and the tables the command works on.
//
// Owns the file object and the table storage objects; tables are closed
// before the file. One thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "talcdb/format/file_io.h"
#include "talcdb/storage/table_io.h"
#include "tools/talcdb/arguments.h"

namespace talcdb::tool {

// Warns (talcdb/dataset/platform.h) that the file's encryption, the legacy
// form, does not protect it, when it is so. Files opened through the table
// component are warned of by the engine itself.
void WarnOfLegacyEncryption(const TTalcDBFileIO& file, const std::string& path);

class TToolDatabase {
 public:
  // Opens the file; for an encrypted database obtains the password (see
  // password.h) and raises TToolError "wrong password for FILE" when it
  // does not match. Engine errors (missing file, damaged file) propagate.
  TToolDatabase(const std::string& path, bool readOnly, const TArguments& args);
  ~TToolDatabase();

  TTalcDBFileIO& File() { return file_; }
  // The table, loaded; the engine's "Table '<name>' not found" otherwise.
  TTalcTableIO& Table(const std::string& name);

 private:
  TTalcDBFileIO file_;
  std::map<std::string, std::unique_ptr<TTalcTableIO>> tables_;
};

}  // namespace talcdb::tool
