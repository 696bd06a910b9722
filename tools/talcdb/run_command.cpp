#include <string>

#include "tools/talcdb/commands.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

int RunCommand(const TArguments& args, std::ostream& out) {
  const std::string& c = args.command;
  if (c == "create") return RunCreate(args, out);
  if (c == "import") return RunImport(args, out);
  if (c == "import-mythes") return RunImportMythes(args, out);
  if (c == "dump") return RunDump(args, out);
  if (c == "info") return RunInfo(args, out);
  if (c == "check") return RunCheck(args, out);
  if (c == "reindex") return RunReindex(args, out);
  if (c == "find") return RunFind(args, out);
  if (c == "lookup") return RunLookup(args, out);
  if (c == "filter") return RunFilter(args, out);
  if (c == "delete") return RunDelete(args, out);
  if (c == "update") return RunUpdate(args, out);
  throw TToolError(c.empty() ? std::string(kUsage) : "unknown command '" + c + "'\n" + kUsage);
}

}  // namespace talcdb::tool
