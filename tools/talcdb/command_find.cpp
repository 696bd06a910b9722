// talcdb find FILE TABLE FIELDS VALUES [--ci] [--partial] [--all]: the record
// that the table component's FindByValues finds, printed as `dump` prints it,
// or with --all every record that matches, in slot order; exit status 1 when
// there is none. FIELDS are separated by ";", and so are VALUES when there is
// more than one field.
#include <vector>

#include "talcdb/dataset/definitions.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/record_selection.h"
#include "tools/talcdb/tool_table.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

int RunFind(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 4, 4,
                   "find FILE TABLE FIELDS VALUES [--ci] [--partial] [--all] [--password-file F]");
  TToolLogin login(args);
  TTalcTable table;
  table.SetReadOnly(true);  // a shared lock: readers never wait for readers
  OpenTable(table, args.positional[0], args.positional[1]);
  const std::vector<std::string> names = SplitNames(args.positional[2], ';');
  const std::vector<std::string> texts = SplitValues(args.positional[3], names.size());
  TVariantArray values;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // More values than fields: FindByValues names the mismatch.
    if (i >= names.size()) {
      values.push_back(StoredForm(table, texts[i], "value"));
      continue;
    }
    values.push_back(FindKeyValue(table, table.FieldByName(names[i]).FieldNo() - 1, texts[i]));
  }
  FindOptions options;
  if (HasFlag(args, "--ci")) options |= FindOption::CaseInsensitive;
  if (HasFlag(args, "--partial")) options |= FindOption::PartialKey;
  if (HasFlag(args, "--all")) {
    const TRecordSelection selection(table, args.positional[2], args.positional[3], options);
    bool found = false;
    for (table.First(); !table.Eof(); table.Next()) {
      if (!selection.Matches()) continue;
      out << RecordLine(table) << '\n';
      found = true;
    }
    return found ? 0 : 1;
  }
  if (!table.FindByValues(args.positional[2], values, options)) return 1;

  out << RecordLine(table) << '\n';
  return 0;
}

}  // namespace talcdb::tool
