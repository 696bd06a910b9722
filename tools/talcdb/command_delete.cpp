// talcdb delete FILE TABLE FIELDS VALUES: deletes every record whose FIELDS
// hold VALUES (see record_selection.h), chosen through the engine's table
// component and deleted by table storage in one pass, as one transaction.
// talcdb delete FILE TABLE --where EXPR: every record the filter expression
// accepts.
#include <vector>

#include "dataproc/database_error.h"
#include "talcdb/dataset/talc_database.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/exit_status.h"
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
    // The records are chosen first and then deleted in one pass of table
    // storage, which takes them out of each order list at once.
    std::vector<std::int32_t> selected;
    for (table.First(); !table.Eof(); table.Next())
      if (selection.Matches()) selected.push_back(*table.GetBookmark());
    // A read-only database refuses, as a delete through the table would.
    if (!selected.empty()) table.Database()->CheckWritable();
    deleted = table.TableStorage()->DeleteRecords(selected, false);
    transaction.Commit();
  } catch (const std::runtime_error& e) {
    // A refused value, a full disk: the engine's errors and the stream's.
    StopWriting(table, transaction, "", e, kMsgNothingDeleted);
  }
  out << "deleted " << CountText(deleted) << " from " << args.positional[1] << "\n";
  return deleted > 0 ? kExitDone : kExitNoMatch;
}

}  // namespace talcdb::tool
