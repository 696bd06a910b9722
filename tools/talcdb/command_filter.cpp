// talcdb filter FILE TABLE EXPR [--ci] [--no-partial] [--index NAME]: the
// records that the filter expression accepts, read through the table
// component with Filter and Filtered set, one line each as `dump` prints
// them, in slot order or in the order of an index. The filter pass and the
// printing hold the file lock as one batch (letting waiting writers in now
// and then); --exclusive opens the file for this process alone: no lock.
#include <string>

#include "talcdb/dataset/definitions.h"
#include "tools/talcdb/batch_lock.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/exit_status.h"
#include "tools/talcdb/tool_table.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

int RunFilter(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 3, 3,
                   "filter FILE TABLE EXPR [--ci] [--no-partial] [--index NAME] "
                   "[--exclusive] [--password-file F]");
  TToolLogin login(args);
  TTalcTable table;
  // The database name is set first: setting it clears the index name.
  table.SetDatabaseName(args.positional[0]);
  table.SetTableName(args.positional[1]);
  table.SetIndexName(args.index);
  FilterOptionSet options;
  if (HasFlag(args, "--ci")) options |= FilterOption::CaseInsensitive;
  if (HasFlag(args, "--no-partial")) options |= FilterOption::NoPartialCompare;
  table.SetFilterOptions(options);
  table.SetExclusive(HasFlag(args, "--exclusive"));
  table.SetReadOnly(true);  // a shared lock: readers never wait for readers
  table.Open();
  TBatchLock lock(*table.TableStorage());
  // The expression's texts are in the encoding of the file, known once open.
  table.SetFilter(StoredForm(table, args.positional[2], "filter"));
  table.SetFiltered(true);
  bool found = false;
  for (table.First(); !table.Eof(); table.Next()) {
    lock.Tick();
    out << RecordLine(table) << '\n';
    found = true;
  }
  return found ? kExitDone : kExitNoMatch;
}

}  // namespace talcdb::tool
