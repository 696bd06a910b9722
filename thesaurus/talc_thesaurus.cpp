#include "thesaurus/talc_thesaurus.h"

#include "text/text_encoding.h"

namespace thesaurus {

namespace {

constexpr const char* kWordsField = "words";
constexpr const char* kSynonymsField = "synonyms";

}  // namespace

void TalcThesaurus::Open(const std::string& path, const std::string& table) {
  table_.Close();
  table_.SetDatabaseName(path);
  table_.SetTableName(table);
  // Only read: a thesaurus installed read-only serves, and its readers
  // share the lock.
  table_.SetReadOnly(true);
  table_.Open();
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
