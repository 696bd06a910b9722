// The commands of `talcdb`, one file each. A command writes its report to
// out and returns the exit status; what goes wrong is raised (TToolError or
// an engine error) and reported by main.
#pragma once

#include <ostream>

#include "tools/talcdb/arguments.h"

namespace talcdb::tool {

int RunCreate(const TArguments& args, std::ostream& out);
int RunImport(const TArguments& args, std::ostream& out);
int RunImportMythes(const TArguments& args, std::ostream& out);
int RunDump(const TArguments& args, std::ostream& out);
int RunInfo(const TArguments& args, std::ostream& out);
int RunCheck(const TArguments& args, std::ostream& out);
int RunReindex(const TArguments& args, std::ostream& out);
int RunFind(const TArguments& args, std::ostream& out);
int RunLookup(const TArguments& args, std::ostream& out);
int RunFilter(const TArguments& args, std::ostream& out);
int RunDelete(const TArguments& args, std::ostream& out);
int RunUpdate(const TArguments& args, std::ostream& out);
int RunRecover(const TArguments& args, std::ostream& out);
int RunListThesauri(const TArguments& args, std::ostream& out);
int RunRekey(const TArguments& args, std::ostream& out);

// Dispatches on args.command; TToolError for an unknown command.
int RunCommand(const TArguments& args, std::ostream& out);

}  // namespace talcdb::tool
