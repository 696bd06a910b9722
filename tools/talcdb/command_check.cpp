// talcdb check FILE: walks every structure and every stored value; lists
// what is wrong and exits with 1 when anything is.
#include "talcdb/format/database_check.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/tool_database.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

int RunCheck(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 1, 1, "check FILE [--password-file F]");
  TToolDatabase db(args.positional[0], true, args);
  const TCheckResult result = CheckDatabase(db.File());
  for (const std::string& problem : result.problems) out << problem << "\n";
  std::int64_t records = 0;
  for (const TTableSummary& table : result.tables) records += table.liveRecords;
  if (result.problems.empty()) {
    out << args.positional[0] << ": no problems in " << CountText(result.tables.size(), "table")
        << ", " << CountText(static_cast<std::size_t>(records), "live record") << "\n";
    return 0;
  }
  out << args.positional[0] << ": " << CountText(result.problems.size(), "problem") << "\n";
  return 1;
}

}  // namespace talcdb::tool
