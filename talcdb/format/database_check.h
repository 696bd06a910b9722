// CheckDatabase: reads every structure of an open database and says what is
// wrong with it, in words, one line per problem.
//
// It reads what table storage reads when it loads a table (header, record
// tab, index tabs and chains) and then every stored field of every live
// record, decoded as the options block says, so a blob that fails to
// decompress or decrypt is found too. An encrypted database must have been
// given its password (CheckPassword) first. Used by the command-line tool
// and by tests that damage files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "talcdb/format/file_io.h"

namespace talcdb {

struct TTableSummary {
  std::string name;
  std::int32_t recordTotal = 0;
  std::int32_t liveRecords = 0;
};

struct TCheckResult {
  std::vector<TTableSummary> tables;  // the tables that could be read
  std::vector<std::string> problems;  // empty when the database is sound
};

// Errors of the engine and its modules (damaged data) become problems;
// anything else (running out of memory, programming errors) propagates.
TCheckResult CheckDatabase(TTalcDBFileIO& io);

}  // namespace talcdb
