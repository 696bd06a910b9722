// talcdb check FILE [--repair]: walks every structure and every stored
// value; lists what is wrong and exits with 1 when anything is. With
// --repair it first mends what an interrupted write can leave behind (see
// table_repair.h), saying what it did, and then checks.
#include "talcdb/format/database_check.h"
#include "talcdb/storage/table_repair.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/tool_database.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

int RunCheck(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 1, 1, "check FILE [--repair] [--password-file F]");
  const bool repair = HasFlag(args, "--repair");
  TToolDatabase db(args.positional[0], !repair, args);
  if (repair) {
    const std::vector<std::string> report = RepairDatabase(db.File());
    for (const std::string& line : report) out << "repaired " << line << "\n";
  }
  const TCheckResult result = CheckDatabase(db.File());
  for (const std::string& problem : result.problems) out << problem << "\n";
  std::int64_t records = 0;
  for (const TTableSummary& table : result.tables) records += table.liveRecords;
  if (result.problems.empty()) {
    out << args.positional[0] << ": no problems in " << result.tables.size() << " tables, "
        << records << " live records\n";
    return 0;
  }
  out << args.positional[0] << ": " << result.problems.size() << " problems\n";
  return 1;
}

}  // namespace talcdb::tool
