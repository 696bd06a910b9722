/*
 * Forwards each call to the borrowed table, which holds all the state; Synonyms reads the table's
 * current record, so a successful FindByValues has to come first.
 */
#include "tools/talcdb/table_thesaurus.h"

namespace talcdb::tool {

void TTableThesaurus::Open(const std::string& path, const std::string& table) {
  table_.Close();
  table_.SetDatabaseName(path);
  table_.SetTableName(table);
  table_.Open();
}

bool TTableThesaurus::FindByValues(const std::string& word) {
  return table_.Active() && table_.FindByValues("words", word);
}

std::string TTableThesaurus::Synonyms() {
  if (!table_.Active()) return {};
  return table_.FieldByName("synonyms").AsString();
}

}  // namespace talcdb::tool
