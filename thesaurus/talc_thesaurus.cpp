#include "thesaurus/talc_thesaurus.h"

#include <algorithm>

#include "talcdb/dataset/talc_database.h"
#include "text/text_encoding.h"

namespace thesaurus {

namespace {

constexpr const char* kWordsField = "words";
constexpr const char* kSynonymsField = "synonyms";
constexpr const char* kSensesTable = "senses";
constexpr const char* kSensesField = "senses";

}  // namespace

void TalcThesaurus::Open(const std::string& path, const std::string& table) {
  Close();
  table_.SetDatabaseName(path);
  table_.SetTableName(table);
  table_.Open();
  const talcdb::TTalcDatabase* database = table_.Database();
  if (database == nullptr) return;
  const std::vector<std::string> names = database->TableNames();
  if (std::find(names.begin(), names.end(), kSensesTable) == names.end()) return;
  senses_.SetExclusive(table_.Exclusive());
  senses_.SetDatabaseName(path);
  senses_.SetTableName(kSensesTable);
  senses_.Open();
}

bool TalcThesaurus::FindSenses(const std::string& word, std::string& memo) {
  if (!senses_.Active()) return false;
  std::string stored;
  if (!text::Utf8ToStored(word, senses_.TextCollation().Encoding(), stored)) return false;
  if (!senses_.FindByValues(kWordsField, stored)) return false;
  memo = text::StoredToUtf8(senses_.FieldByName(kSensesField).AsString(),
                            senses_.TextCollation().Encoding());
  return true;
}

bool TalcThesaurus::FindByValues(const std::string& word) {
  if (!table_.Active()) return false;
  // A word the file's encoding cannot hold is in no record of it.
  std::string stored;
  if (!text::Utf8ToStored(word, table_.TextCollation().Encoding(), stored)) return false;
  return table_.FindByValues(kWordsField, stored);
}

std::string TalcThesaurus::Synonyms() {
  if (!table_.Active()) return {};
  return text::StoredToUtf8(table_.FieldByName(kSynonymsField).AsString(),
                            table_.TextCollation().Encoding());
}

}  // namespace thesaurus
