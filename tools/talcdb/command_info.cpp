// talcdb info FILE: options, tables, fields, indexes and record counts, and
// what a thesaurus tells of itself. FILE may be a thesaurus name or language
// (thesaurus_argument.h).
#include "talcdb/format/extension_record.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/layout.h"
#include "thesaurus/thesaurus_facts.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/thesaurus_argument.h"
#include "tools/talcdb/tool_database.h"

namespace talcdb::tool {

namespace {

// The layout constants are bit numbers, not masks, hence the shift: bit number 2 would test mask
// 4. Each name brings its own leading space, so the result can follow the key fields directly:
// primary and unique together give " primary unique", and no bits set give an empty string.
std::string IndexOptions(std::uint8_t options) {
  const std::pair<int, const char*> names[] = {{layout::kTiPrimaryBit, " primary"},
                                               {layout::kTiUniqueBit, " unique"},
                                               {layout::kTiDescendingBit, " descending"},
                                               {layout::kTiCaseInsensitiveBit, " caseinsensitive"}};
  std::string text;
  for (const auto& [bit, name] : names) {
    if (options & (1 << bit)) text += name;
  }
  return text;
}

}  // namespace

int RunInfo(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 1, 1, "info FILE [--password-file F]");
  // From here on the resolved path is used, for opening, for the "file" line and for the about
  // entries, so the output shows which file a name or language led to.
  const std::string path = ThesaurusFileOf(args.positional[0]);
  TToolDatabase db(path, true, args);
  TTalcDBFileIO& file = db.File();
  const TOptionsBlock& options = file.OptionsBlock();
  out << "file " << path << "\n";
  out << "compression " << (options.Compressed() ? options.CompressName() : "none") << "\n";
  out << "encryption "
      << (options.Encrypted()
              ? options.EncryptName() + " mode " + std::to_string(options.CipherMode())
              : "none");
  // The encryption line is still open here: a key record or, failing that, the old form adds its
  // remark before the newline below ends it.
  if (const std::optional<TKeyRecord>& key = file.KeyRecord()) {
    // Whole-number division: 65536 KiB prints as 64 MiB, and a remainder is dropped, so 1536 KiB
    // prints as 1 MiB.
    out << ", key from Argon2id (" << key->cost.passes << " passes over "
        << key->cost.memoryKiB / 1024 << " MiB)";
  } else if (file.LegacyEncryption()) {
    out << ", old form: the key follows from the file itself";
  }
  out << "\n";
  out << "blob verification " << (options.VerifyBlobs() ? "on" : "off") << "\n";
  const TExtensionRecord& form = file.TextForm();
  out << "text encoding " << TextEncodingName(form.encoding)
      << (file.HasExtensionRecord() ? "" : " (legacy file without a text record)") << "\n";
  out << "collation " << form.collation << "\n";
  const int tables = file.Directory().TableCount();
  for (int t = 0; t < tables; ++t) {
    TTableHeader header;
    file.ReadTableHeader(t, header);
    TRecordTabItems records;
    TIntegerAry blocks;
    file.LoadRecordTab(header, records, blocks);
    std::int64_t live = 0;
    // The live count comes from the flags of the record tab, while the total printed beside it is
    // the header's own: three items with one deleted count as 2 live.
    for (const TRecordTabItem& item : records) live += item.Live() ? 1 : 0;
    out << "table " << header.Name() << ": " << header.RecordTotal() << " records, " << live
        << " live, auto-increment counter " << header.AutoIncCounter() << "\n";
    for (int f = 0; f < header.FieldCount(); ++f) {
      const TFieldEntry field = header.Field(f);
      out << "  field " << field.name << " " << FieldTypeName(field.type);
      if (IsTextType(field.type)) out << " " << field.size;
      out << (field.exempt ? " exempt" : "") << "\n";
    }
    for (int i = 0; i < header.IndexCount(); ++i) {
      const TIndexEntry index = header.Index(i);
      out << "  index " << index.name << " ";
      // Key fields are stored as field numbers and looked up in the same header, so {0, 2} prints
      // the names of fields 0 and 2 with a comma between them.
      for (std::size_t k = 0; k < index.keyFields.size(); ++k) {
        out << (k ? "," : "") << header.Field(index.keyFields[k]).name;
      }
      out << IndexOptions(index.options) << "\n";
    }
  }
  // A thesaurus' licence, source and copyright (thesaurus_facts.h).
  for (const auto& [name, value] : thesaurus::ReadAboutEntries(path)) {
    out << name << " " << value << "\n";
  }
  return 0;
}

}  // namespace talcdb::tool
