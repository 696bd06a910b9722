// talcdb reindex FILE [--collation NAME]: rewrites the chains of every
// index of every table in the order of the file's collation (or of NAME,
// which the file then records), under the file lock. A legacy file gains
// its extension record (Windows-1252).
//
// The record says "order changing" while the chains are rewritten and
// "complete" with the collator's version once they all are, so a reindex
// cut short leaves a file whose order is checked again when it is loaded.
#include "dataproc/scope_guard.h"
#include "talcdb/format/file_collation.h"
#include "tools/talcdb/collation_name.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_database.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

int RunReindex(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 1, 1, "reindex FILE [--collation NAME] [--password-file F]");
  const std::string& path = args.positional[0];
  TExtensionRecord record;
  TToolDatabase db(path, false, args);
  TTalcDBFileIO& file = db.File();
  if (file.ReadOnly() || file.FileReadOnly()) throw TToolError(fmt::format(kMsgReadOnly, path));
  // One transaction: a reindex cut short leaves the file as it was.
  file.StartTransaction();
  dataproc::ScopeGuard rollBack([&] { file.RollbackTransaction(); });
  record = file.TextForm();
  if (!args.collation.empty()) {
    const std::optional<std::string> name = CollationName(args.collation);
    if (!name) throw TToolError(fmt::format(kMsgUnknownCollationName, args.collation));
    record.collation = *name;
  }
  record.collatorVersion = CollationFor(record).Version();
  record.order = TExtensionRecord::TOrder::kChanging;
  file.WriteExtension(record);
  file.Flush();

  std::vector<std::string> names;
  file.GetTableNames(names);
  int mended = 0;
  int indexes = 0;
  for (const std::string& name : names) {
    TTalcTableIO& table = db.Table(name);
    indexes += table.IndexDefs().Count();
    // Only the chains whose order changes count (and are written).
    mended += table.RewriteIndexOrder();
  }
  file.Flush();
  record.order = TExtensionRecord::TOrder::kComplete;
  file.WriteExtension(record);
  rollBack.Dismiss();
  file.CommitTransaction();
  out << path << ": " << indexes << " index" << (indexes == 1 ? "" : "es") << " of " << names.size()
      << " table" << (names.size() == 1 ? "" : "s") << " in the order of collation '"
      << record.collation << "', " << mended << " of them reordered\n";
  return 0;
}

}  // namespace talcdb::tool
