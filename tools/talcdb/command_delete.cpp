// talcdb delete FILE TABLE FIELDS VALUES: deletes, through the engine's table
// component, every record whose FIELDS hold VALUES (see record_selection.h).
// talcdb delete FILE TABLE --where EXPR: every record the filter expression
// accepts.
#include "dataproc/database_error.h"
#include "talcdb/dataset/talc_database.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/record_selection.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

int RunDelete(const TArguments& args, std::ostream& out) {
  if (args.whereGiven) {
    ExpectPositional(args, 2, 2, "delete FILE TABLE --where EXPR [--password-file F]");
  } else {
    ExpectPositional(args, 4, 4, "delete FILE TABLE FIELDS VALUES [--password-file F]");
  }
  TToolLogin login(args);
  TTalcTable table;
  OpenTable(table, args.positional[0], args.positional[1], WhereFilter(args));
  const TRecordSelection selection =
      args.whereGiven ? TRecordSelection(table)
                      : TRecordSelection(table, args.positional[2], args.positional[3]);
  std::size_t deleted = 0;
  TToolTransaction transaction(table);
  try {
    // A deleted record's place is taken by the next one, which is examined
    // where it stands.
    for (table.First(); !table.Eof();) {
      if (selection.Matches()) {
        table.Delete();
        ++deleted;
      } else {
        table.Next();
      }
    }
    transaction.Commit();
  } catch (const std::runtime_error& e) {
    // A refused value, a full disk: the engine's errors and the stream's.
    StopWriting(table, transaction, "", e, kMsgNothingDeleted);
  }
  out << "deleted " << CountText(deleted) << " from " << args.positional[1] << "\n";
  return 0;
}

}  // namespace talcdb::tool
