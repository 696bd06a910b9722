// talcdb import-mythes FILE DAT [--collation NAME] [--legacy]: a new
// thesaurus database from a MyThes thesaurus, with the schema the program
// looks words up in: table "table", field "words" (String 128), memo
// "synonyms", index "index" on "words"; beside it the table "senses"
// (docs/senses.md): the same headwords with their senses, parts of speech
// and relations, which older programs never open; and the empty table
// "about" (thesaurus/thesaurus_facts.h). The file holds UTF-8 texts ordered
// by the collation of the thesaurus' language (from the DAT file's name, or
// NAME); --legacy makes a legacy Windows-1252 file, without the extension
// record, for old programs.
#include "talcdb/format/database_builder.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_collation.h"
#include "talcdb/format/new_database_file.h"
#include "talcdb/format/os_file.h"
#include "tools/talcdb/collation_name.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/mythes.h"
#include "tools/talcdb/storage_record.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

namespace {

constexpr int kHeadwordSize = 128;

// A headword already in the file's encoding as the bytes of its field.
std::vector<std::uint8_t> StoredText(const std::string& text, int size) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1, 0);
  std::copy(text.begin(), text.end(), bytes.begin());
  return bytes;
}

// The collation for the thesaurus: NAME when given (it must be one ICU
// knows), else its language's when ICU knows it, else "root".
std::string ThesaurusCollation(const TArguments& args) {
  if (!args.collation.empty()) {
    const std::optional<std::string> name = CollationName(args.collation);
    if (!name) throw TToolError(fmt::format(kMsgUnknownCollation, args.collation));
    return *name;
  }
  const std::string language = CollationOfThesaurus(args.positional[1]);
  return CollationFor(language, TTextEncoding::kUtf8).Known() ? language : "root";
}

TDatabaseDesign ThesaurusSchema(const TArguments& args, bool legacy) {
  TDatabaseDesign design;
  if (!legacy) {
    TExtensionRecord record;
    record.encoding = TTextEncoding::kUtf8;
    record.collation = ThesaurusCollation(args);
    record.collatorVersion = CollationFor(record).Version();
    design.extension = record;
  }
  design.tables.push_back(
      {"table",
       {{"words", ftString, kHeadwordSize, false}, {"synonyms", ftMemo, 0, false}},
       {{"index", 0, {0}, 0, 0}}});
  // Where the words come from, filled in afterwards (thesaurus_facts.h).
  design.tables.push_back(
      {"about", {{"name", ftString, 32, false}, {"value", ftMemo, 0, false}}, {}});
  design.tables.push_back(
      {"senses",
       {{"words", ftString, kHeadwordSize, false}, {"senses", ftMemo, 0, false}},
       {{"index", 0, {0}, 0, 0}}});
  return design;
}

}  // namespace

int RunImportMythes(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 2, 2, "import-mythes FILE DAT [--collation NAME] [--legacy]");
  const std::string& path = args.positional[0];
  if (os::FileExists(path)) throw TToolError(fmt::format(kMsgAlreadyExists, path));
  const bool legacy = HasFlag(args, "--legacy");
  const TTextEncoding encoding = legacy ? TTextEncoding::kWindows1252 : TTextEncoding::kUtf8;
  const TDatabaseDesign design = ThesaurusSchema(args, legacy);
  const TThesaurus thesaurus = ReadMythes(args.positional[1], encoding);
  // The file is built in memory and written once, at the end: no system
  // call per record, and no half-built thesaurus if anything fails.
  TNewDatabaseFile file(path, design);
  std::int64_t tooLong = 0;
  {
    TTalcTableIO table(file.File(), "table");
    table.Open();
    StorageRecord record(table.Header(), file.File());
    for (const TThesaurusEntry& entry : thesaurus.entries) {
      if (entry.headword.size() > kHeadwordSize) {
        ++tooLong;
        continue;
      }
      record.Set(0, StoredText(entry.headword, kHeadwordSize));
      record.Set(1, std::vector<std::uint8_t>(entry.synonyms.begin(), entry.synonyms.end()));
      table.AppendRecord(record.Buffers(), false);
    }
  }
  {
    TTalcTableIO table(file.File(), "senses");
    table.Open();
    StorageRecord record(table.Header(), file.File());
    for (const TThesaurusEntry& entry : thesaurus.entries) {
      if (entry.headword.size() > kHeadwordSize) continue;
      record.Set(0, StoredText(entry.headword, kHeadwordSize));
      record.Set(1, std::vector<std::uint8_t>(entry.senses.begin(), entry.senses.end()));
      table.AppendRecord(record.Buffers(), false);
    }
  }
  file.Commit(true);
  const char* encodingName = TextEncodingName(encoding);
  out << "imported " << thesaurus.entries.size() - static_cast<std::size_t>(tooLong)
      << " headwords into " << path << " (" << encodingName;
  if (design.extension) out << ", collation " << design.extension->collation;
  out << ")\n";
  if (thesaurus.skippedEntries > 0) {
    out << "skipped " << thesaurus.skippedEntries << " headwords that " << encodingName
        << " cannot write\n";
  }
  if (thesaurus.droppedSynonyms > 0) {
    out << "left out " << thesaurus.droppedSynonyms << " synonyms that " << encodingName
        << " cannot write\n";
  }
  if (tooLong > 0) out << "skipped " << tooLong << " headwords longer than 128 bytes\n";
  return 0;
}

}  // namespace talcdb::tool
