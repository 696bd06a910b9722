// talcdb import-mythes FILE DAT: a new thesaurus database from a MyThes
// thesaurus, with the schema the program looks words up in: table "table",
// field "words" (String 128), memo "synonyms", index "index" on "words".
#include "talcdb/format/database_builder.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/new_database_file.h"
#include "talcdb/format/os_file.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/mythes.h"
#include "tools/talcdb/record_buffer.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

namespace {

constexpr int kHeadwordSize = 128;

TDatabaseDesign ThesaurusSchema() {
  TDatabaseDesign design;
  design.tables.push_back({"table",
                         {{"words", ftString, kHeadwordSize, false}, {"synonyms", ftMemo, 0, false}},
                         {{"index", 0, {0}, 0, 0}}});
  return design;
}

}  // namespace

int RunImportMythes(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 2, 2, "import-mythes FILE DAT");
  const std::string& path = args.positional[0];
  if (os::FileExists(path)) throw TToolError("'" + path + "' already exists");
  const TThesaurus thesaurus = ReadMythes(args.positional[1]);
  // The file is built in memory and written once, at the end: no system
  // call per record, and no half-built thesaurus if anything fails.
  TNewDatabaseFile file(path, ThesaurusSchema());
  std::int64_t tooLong = 0;
  {
    TTalcTableIO table(file.File(), "table");
    table.Open();
    TRecordBuffer record(table.Header(), file.File());
    for (const TThesaurusEntry& entry : thesaurus.entries) {
      if (entry.headword.size() > kHeadwordSize) {
        ++tooLong;
        continue;
      }
      record.Set(0, ParseValue(record.Field(0), entry.headword));
      record.Set(1, std::vector<std::uint8_t>(entry.synonyms.begin(), entry.synonyms.end()));
      table.AppendRecord(record.Buffers(), false);
    }
  }
  file.Commit(true);
  out << "imported " << thesaurus.entries.size() - static_cast<std::size_t>(tooLong)
      << " headwords into " << path << "\n";
  if (thesaurus.skippedEntries > 0) {
    out << "skipped " << thesaurus.skippedEntries
        << " headwords that Windows-1252 cannot write\n";
  }
  if (thesaurus.droppedSynonyms > 0) {
    out << "left out " << thesaurus.droppedSynonyms
        << " synonyms that Windows-1252 cannot write\n";
  }
  if (tooLong > 0) out << "skipped " << tooLong << " headwords longer than 128 characters\n";
  return 0;
}

}  // namespace talcdb::tool
