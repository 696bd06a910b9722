/*
 * Collects a thesaurus file's facts through the database engine and derives its language from
 * them. Failures on the main table reach the caller of ReadThesaurusFacts, while an "about" table
 * that won't open just yields no entries. ThesaurusLanguage turns either kind of standard
 * exception into an empty string.
 */
#include "thesaurus/thesaurus_facts.h"

#include <exception>
#include <system_error>

#include "talcdb/dataset/talc_table.h"
#include "text/text_encoding.h"

namespace thesaurus {

namespace {

// On true the table stays open for the caller to read; any std::exception from Open, not only a
// missing table, gives false.
bool HasTable(talcdb::TTalcTable& table, const std::filesystem::path& path,
              const std::string& name) {
  table.SetDatabaseName(path.string());
  table.SetTableName(name);
  try {
    table.Open();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

std::string ThesaurusFacts::About(const std::string& name) const {
  for (const auto& [key, value] : about) {
    // The match is case-sensitive, and the first of duplicate names wins.
    if (key == name) return value;
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> ReadAboutEntries(
    const std::filesystem::path& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  talcdb::TTalcTable table;
  if (!HasTable(table, path, kAboutTable)) return entries;
  const text::TTextEncoding encoding = table.TextCollation().Encoding();
  for (table.First(); !table.Eof(); table.Next()) {
    entries.emplace_back(text::StoredToUtf8(table.FieldByName("name").AsString(), encoding),
                         text::StoredToUtf8(table.FieldByName("value").AsString(), encoding));
  }
  return entries;
}

ThesaurusFacts ReadThesaurusFacts(const std::filesystem::path& path) {
  ThesaurusFacts facts;
  facts.bytes = std::filesystem::file_size(path);
  talcdb::TTalcTable table;
  table.SetDatabaseName(path.string());
  table.SetTableName(kThesaurusTable);
  table.Open();
  facts.collation = table.TextCollation().Name();
  facts.headwords = table.RecordCount();
  // Closed before ReadAboutEntries opens the same file through its own table object.
  table.Close();
  facts.about = ReadAboutEntries(path);
  return facts;
}

std::string ThesaurusFacts::Language() const {
  const std::string told = About("language");
  // An empty entry counts as missing: "" with collation "de_DE" gives "de_DE".
  return told.empty() ? collation : told;
}

std::string ThesaurusLanguage(const std::filesystem::path& path) {
  try {
    return ReadThesaurusFacts(path).Language();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace thesaurus
