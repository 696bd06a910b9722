/*
 * Sends a parsed command line to the function of its command and returns that function's exit
 * status. The version and help flags are looked at first, so they win over the command and nothing
 * is run.
 */
#include <string>

#include "brakvel/version.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/help_text.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

int RunCommand(const TArguments& args, std::ostream& out) {
  const std::string& c = args.command;
  if (HasFlag(args, "--version")) {
    out << brakvel::VersionText("talcdb");
    return 0;
  }
  if (c == "help" || HasFlag(args, "--help")) {
    // "dump --help" and "help dump" lead to the same topic; "help" alone has an empty topic and
    // prints the general help.
    const std::string topic = c == "help" ? (args.positional.empty() ? "" : args.positional[0]) : c;
    out << (topic.empty() ? GeneralHelp() : CommandHelp(topic));
    return 0;
  }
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
  if (c == "recover") return RunRecover(args, out);
  if (c == "list-thesauri") return RunListThesauri(args, out);
  if (c == "rekey") return RunRekey(args, out);
  // Without a command the error is just the usage text; an unknown one is named in front of it.
  throw TUsageError(c.empty() ? UsageText() : fmt::format(kMsgUnknownCommand, c, UsageText()));
}

}  // namespace talcdb::tool
