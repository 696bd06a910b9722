// talcdb rekey FILE: an encrypted database moved to a key of its own that
// its bytes do not give away (Argon2id), or with --legacy-encryption to the
// old form; with --new-password-file F under the password in F.
#include "talcdb/format/rekey.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/password.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

int RunRekey(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 1, 1,
                   "rekey FILE [--password-file F] [--new-password-file F] [--legacy-encryption]");
  const std::string& path = args.positional[0];
  const dataproc::TSecret password = ObtainPassword(args.passwordFile, TPasswordUse::kOpen);
  dataproc::TSecret fresh;
  if (!args.newPasswordFile.empty()) {
    fresh = ObtainPassword(args.newPasswordFile, TPasswordUse::kNewFile);
  } else {
    fresh = password.Clone();
  }
  const bool legacy = HasFlag(args, "--legacy-encryption");
  const TRekeyReport report = RekeyDatabaseFile(path, password.View(), fresh.View(), legacy);
  out << "rekeyed " << path << ": " << CountText(static_cast<std::size_t>(report.records))
      << " and " << CountText(static_cast<std::size_t>(report.blobs), "blob")
      << " encrypted again, " << report.wipedBytes << " bytes of abandoned data wiped; "
      << (legacy ? "the key follows from the password's SHA-0 digest (old form)"
                 : "the key comes from the password through Argon2id")
      << "\n";
  return 0;
}

}  // namespace talcdb::tool
