// talcdb check FILE [--repair]: walks every structure and every stored
// value, and the order of every index against the file's collation; lists
// what is wrong and exits with 1 when anything is. With --repair it first
// mends what an interrupted write can leave behind (see table_repair.h),
// saying what it did, and then checks: each problem left is listed as
// "not mended: ...". The index order is always checked, also where the
// file vouches for it.
#include "talcdb/format/database_check.h"
#include "talcdb/storage/table_io.h"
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
  TCheckResult result = CheckDatabase(db.File());
  // The order of the indexes, once the structures are sound enough to load.
  if (result.problems.empty()) {
    const std::string& collation = db.File().TextForm().collation;
    if (db.File().TextForm().order == TExtensionRecord::TOrder::kChanging)
      result.problems.emplace_back("a rewrite of the index order stopped before its end");
    for (const TTableSummary& summary : result.tables) {
      TTalcTableIO& table = db.Table(summary.name);
      // Never taken on trust: a file that vouches for its order may not hold it.
      table.SetVerifyOrder(true);
      for (int i = 0; i < table.IndexDefs().Count(); ++i) {
        if (!table.IndexOutOfOrder(i)) continue;
        result.problems.push_back(
            "table '" + summary.name + "': index '" + table.IndexDefs().Items(i).Name +
            "' is not in the order of collation '" + collation + "' (talcdb reindex mends it)");
      }
    }
  }
  // After a repair, what is still wrong is what it could not mend.
  for (const std::string& problem : result.problems)
    out << (repair ? "not mended: " : "") << problem << "\n";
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
