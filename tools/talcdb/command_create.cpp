// talcdb create FILE SCHEMA: a new database with the tables of a schema.
#include <iostream>

#include "talcdb/format/database_builder.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/input_file.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/password.h"
#include "tools/talcdb/schema.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

int RunCreate(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 2, 2, "create FILE SCHEMA [--password-file F] [--legacy-encryption]");
  const std::string& path = args.positional[0];
  // The schema is parsed, and any password obtained, before CreateDatabaseFile runs, so an
  // exception from either step comes before the database is written.
  TDatabaseDesign design = ParseSchema(
      ReadInput(args.positional[1], fmt::format(kMsgCannotReadSchema, args.positional[1])));
  // The password is asked for only when the schema's options call for encryption; for any other
  // design the legacy flag is not even looked at.
  if (design.options.Encrypted()) {
    const bool legacy = HasFlag(args, "--legacy-encryption");
    SetDesignPassword(design, ObtainPassword(args.passwordFile, TPasswordUse::kNewFile).View(),
                      legacy);
    // The warning goes to std::cerr, so out carries just the line that reports the created file.
    if (legacy) {
      std::cerr << "talcdb: warning: " << path
                << " gets the old encryption, which does not protect it: anyone who can read "
                   "the file can work out its key\n";
    }
  }
  CreateDatabaseFile(path, design);
  out << "created " << path << " with " << CountText(design.tables.size(), "table") << "\n";
  return 0;
}

}  // namespace talcdb::tool
