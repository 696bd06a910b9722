// Test support for table writes and master/detail ranges: a database of
// two tables made on disk, and the cursor's records read back as text.
#pragma once

#include <string>
#include <vector>

#include "talcdb/dataset/talc_table.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/test_files.h"
#include "talcdb/storage/definitions.h"

namespace talcdb::testing {

// Table "items": word String 32, sense Integer, note Memo, with index
// "byword" on (word, sense) of the given options. Table "heads": head
// String 32 with index "byhead" on head.
inline std::string MakeItemsDatabase(const TScratchDir& dir, const std::string& name,
                                     std::uint8_t indexOptions = 0) {
  TDatabaseDesign design;
  design.tables.push_back(
      {"items",
       {{"word", ftString, 32, false}, {"sense", ftInteger, 0, false}, {"note", ftMemo, 0, false}},
       {{"byword", indexOptions, {0, 1}, 0, 0}}});
  design.tables.push_back({"heads", {{"head", ftString, 32, false}}, {{"byhead", 0, {0}, 0, 0}}});
  const std::string path = dir.File(name);
  CreateDatabaseFile(path, design);
  return path;
}

inline void OpenTable(TTalcTable& table, const std::string& path, const std::string& name,
                      const std::string& index = "") {
  table.SetDatabaseName(path);
  table.SetTableName(name);
  table.SetIndexName(index);
  table.Open();
}

// The first field of every record in cursor order, "|"-separated; the
// cursor ends past the last record.
inline std::string CursorWords(TTalcTable& table) {
  std::string words;
  for (table.First(); !table.Eof(); table.Next()) {
    if (!words.empty()) words += '|';
    words += table.Fields(0).AsString();
  }
  return words;
}

inline std::string Current(TTalcTable& table) {
  return table.IsEmpty() ? std::string("(none)") : table.Fields(0).AsString();
}

}  // namespace talcdb::testing
