// talcdb recover DAMAGED NEW: writes every readable record of a damaged file
// into a new file of the same tables, options (the same password) and text
// form, and says per table how many it saved and what it had to leave.
//
// A record is saved when every field of it reads and decodes; one whose
// key another saved record already holds in a unique index is left, as
// is a record whose slot or data lies outside the file. A table whose
// header cannot be read is left whole. The new file is written through
// one transaction and never replaces an existing file; DAMAGED is only
// read.
#include <algorithm>
#include <vector>

#include "talcdb/format/bytes.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_transaction.h"
#include "talcdb/format/record_layout.h"
#include "talcdb/storage/table_io.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/storage_record.h"
#include "tools/talcdb/tool_database.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

namespace {

struct TTableRead {
  std::string name;
  TTableHeader header;
  bool readable = false;
  std::string problem;
};

// The live items of the record tab, as far as its blocks lie in the file.
TRecordTabItems ReadableItems(TTalcDBFileIO& file, const TTableHeader& header) {
  TRecordTabItems items;
  const std::int64_t size = file.FileSize();
  std::int64_t block = header.FirstRecordTabBlock();
  for (std::int64_t slot = 0; slot < header.RecordTotal(); slot += layout::kItemsPerBlock) {
    if (block < layout::kFixedPartSize || block + layout::kRecordTabBlockSize > size) break;
    std::vector<std::uint8_t> bytes(layout::kRecordTabBlockSize);
    file.ReadAt(bytes.data(), block, layout::kRecordTabBlockSize);
    const std::int64_t n =
        std::min<std::int64_t>(layout::kItemsPerBlock, header.RecordTotal() - slot);
    for (std::int64_t k = 0; k < n; ++k) {
      const std::uint8_t* item = bytes.data() + layout::kTabItems + k * layout::kRecordTabItemSize;
      items.push_back({GetInt32(item), item[4]});
    }
    block = GetInt32(bytes.data());
  }
  return items;
}

}  // namespace

int RunRecover(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 2, 2, "recover DAMAGED NEW [--password-file F]");
  const std::string& target = args.positional[1];
  TToolDatabase damaged(args.positional[0], true, args);
  TTalcDBFileIO& file = damaged.File();

  TDatabaseDesign design;
  design.options = file.OptionsBlock();
  if (file.HasExtensionRecord()) design.extension = file.TextForm();
  std::vector<TTableRead> tables;
  for (int t = 0; t < file.Directory().TableCount(); ++t) {
    TTableRead read;
    try {
      file.ReadTableHeader(t, read.header);
      read.name = read.header.Name();
      TTableDesign table{read.name, {}, {}};
      for (int f = 0; f < read.header.FieldCount(); ++f)
        table.fields.push_back(read.header.Field(f));
      for (int i = 0; i < read.header.IndexCount(); ++i)
        table.indexes.push_back(read.header.Index(i));
      design.tables.push_back(table);
      read.readable = true;
    } catch (const std::runtime_error& e) {
      read.name = "table " + std::to_string(t);
      read.problem = e.what();
    }
    tables.push_back(read);
  }
  CreateDatabaseFile(target, design);

  TToolDatabase fresh(target, false, args);
  TTalcDBFileIO& into = fresh.File();
  TFileTransaction transaction(into);
  for (TTableRead& read : tables) {
    if (!read.readable) {
      out << read.name << ": not recovered (" << read.problem << ")\n";
      continue;
    }
    const TRecordLayout layout = ComputeRecordLayout(read.header);
    const TRecordTabItems items = ReadableItems(file, read.header);
    TTalcTableIO& table = fresh.Table(read.name);
    StorageRecord record(table.Header(), into);
    dataproc::TMemoryStream value;
    std::size_t live = 0, saved = 0;
    for (const TRecordTabItem& item : items) {
      if (!item.Live()) continue;
      ++live;
      try {
        for (int f = 0; f < read.header.FieldCount(); ++f) {
          const TFieldEntry field = read.header.Field(f);
          const bool blob = IsBlobType(field.type);
          file.ReadFieldAt(value, std::int64_t{item.dataOffset} + layout.fieldPositions[f],
                           file.Compressed() && blob && !field.exempt,
                           file.Encrypted() && !field.exempt, blob,
                           blob ? layout::kBlobLocatorSize : StoredWidth(field.type, field.size));
          record.Set(f, std::vector<std::uint8_t>(value.Bytes().begin(), value.Bytes().end()));
        }
        table.AppendRecord(record.Buffers(), false);
        ++saved;
      } catch (const std::runtime_error&) {
        // Unreadable, or its key taken: left out.
      }
    }
    const std::int64_t lost = read.header.RecordTotal() - static_cast<std::int64_t>(items.size());
    out << read.name << ": recovered " << CountText(saved) << " of " << live << " live";
    if (lost > 0) out << "; " << CountText(static_cast<std::size_t>(lost), "slot") << " unreadable";
    out << "\n";
  }
  transaction.Commit();
  return 0;
}

}  // namespace talcdb::tool
