/*
 * Answers thesaurus lookups from one database table, matching its words field and reading the
 * synonyms of the current record; until Open succeeds, a search finds nothing and the synonyms are
 * empty.
 */
#include "app/talc_thesaurus.h"

namespace app {

namespace {

constexpr const char* kWordsField = "words";
constexpr const char* kSynonymsField = "synonyms";

}  // namespace

void TalcThesaurus::Open(const std::string& path, const std::string& table) {
  table_.Close();
  table_.SetDatabaseName(path);
  table_.SetTableName(table);
  table_.Open();
}

bool TalcThesaurus::FindByValues(const std::string& word) {
  return table_.Active() && table_.FindByValues(kWordsField, word);
}

std::string TalcThesaurus::Synonyms() {
  if (!table_.Active()) return {};
  return table_.FieldByName(kSynonymsField).AsString();
}

}  // namespace app
