// talcdb dump FILE TABLE [--index NAME] [--header]: every live record, one
// line each, in slot order or in the order of an index, after a line of the
// field names with --header; the lines can be imported (with --header too).
#include "tools/talcdb/commands.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/storage_record.h"
#include "tools/talcdb/tool_database.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

int RunDump(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 2, 2, "dump FILE TABLE [--index NAME] [--header] [--password-file F]");
  TToolDatabase db(args.positional[0], true, args);
  TTalcTableIO& table = db.Table(args.positional[1]);
  int list = 0;
  if (!args.index.empty()) {
    const int index = table.IndexDefs().IndexOf(args.index);
    if (index < 0) {
      throw TToolError(fmt::format(kMsgNoIndex, args.positional[1], args.index));
    }
    list = index + 1;
  }
  const TEntryList& entries = table.OrderList(list);
  StorageRecord record(table.Header(), db.File());
  std::string line;
  if (HasFlag(args, "--header")) {
    for (int f = 0; f < record.FieldCount(); ++f) {
      if (f > 0) line += '\t';
      line += Escape(record.Field(f).name);
    }
    out << line << '\n';
  }
  for (int p = 0; p < static_cast<int>(entries.size()); ++p) {
    table.ReadRecord(record.Buffers(), entries, p);
    line.clear();
    for (int f = 0; f < record.FieldCount(); ++f) {
      if (f > 0) line += '\t';
      line += Escape(record.Text(f));
    }
    line += '\n';
    out << line;
  }
  return 0;
}

}  // namespace talcdb::tool
