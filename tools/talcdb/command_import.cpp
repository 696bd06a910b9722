// talcdb import FILE TABLE TSV [--header]: appends one record per line of a
// TSV file through the engine's table component; --header skips a first
// line of column names (as `dump --header` writes it). The records are
// appended as one batch (TTalcTableIO::AppendRecords).
#include <fstream>
#include <iterator>
#include <string_view>

#include "dataproc/database_error.h"
#include "talcdb/dataset/talc_database.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/input_file.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/storage_record.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

namespace {

// Every line is checked before the first record is written, so a file with
// a bad value changes nothing. Lines are numbered as in the file, a skipped
// header line included.
std::vector<std::vector<std::vector<std::uint8_t>>> ParseLines(
    const std::string& text, const std::vector<TFieldEntry>& fields, const std::string& table,
    TTextEncoding encoding, bool header) {
  std::vector<std::vector<std::vector<std::uint8_t>>> records;
  std::size_t pos = 0;
  int number = 1;
  if (header) {
    const std::size_t end = text.find('\n');
    pos = end == std::string::npos ? text.size() : end + 1;
    number = 2;
  }
  for (; pos < text.size(); ++number) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> cells;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      cells.push_back(
          line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    const std::string where = fmt::format(kMsgTsvLine, number);
    if (cells.size() != fields.size()) {
      throw TToolError(where + fmt::format(kMsgCellCount, cells.size(), fields.size(), table));
    }
    std::vector<std::vector<std::uint8_t>> values;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      try {
        values.push_back(ParseValue(fields[f], Unescape(cells[f]), encoding));
      } catch (const TToolError& e) {
        throw TToolError(where + e.what());
      }
    }
    records.push_back(std::move(values));
  }
  return records;
}

}  // namespace

int RunImport(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 3, 3, "import FILE TABLE TSV [--header] [--password-file F]");
  const std::string text =
      ReadInput(args.positional[2], fmt::format(kMsgCannotReadTsv, args.positional[2]));
  TToolLogin login(args);
  TTalcTable table;
  OpenTable(table, args.positional[0], args.positional[1]);
  const std::vector<TFieldEntry> fields = FieldEntries(table);
  const bool header = HasFlag(args, "--header");
  const auto records =
      ParseLines(text, fields, args.positional[1], table.TextCollation().Encoding(), header);
  // The records go in as one batch of table storage and one transaction:
  // a refused record, a full disk or a kill leaves none of them.
  TTalcTableIO& storage = *table.TableStorage();
  StorageRecord record(storage.Header(), *table.Database()->FileIO());
  std::size_t next = 0;
  const auto source = [&]() -> TFieldBuffers* {
    if (next == records.size()) return nullptr;
    for (std::size_t f = 0; f < fields.size(); ++f)
      record.Set(static_cast<int>(f), records[next][f]);
    ++next;
    return &record.Buffers();
  };
  std::size_t done = 0;
  // A read-only database refuses the first record, as an append through
  // the table would.
  if (!records.empty()) table.Database()->CheckWritable();
  TToolTransaction transaction(table);
  try {
    storage.AppendRecords(source, false, done);
    transaction.Commit();
  } catch (const std::runtime_error& e) {
    // A refused value, a full disk: the engine's errors and the stream's.
    StopWriting(table, transaction, fmt::format(kMsgTsvLine, done + (header ? 2 : 1)), e,
                kMsgNothingImported);
  }
  out << "imported " << CountText(done) << " into " << args.positional[1] << "\n";
  return 0;
}

}  // namespace talcdb::tool
