// talcdb update FILE TABLE FIELDS VALUES SET FIELD=VALUE...: changes, through
// the engine's table component, the named fields of every record whose
// FIELDS hold VALUES (see record_selection.h). Values are in the text form
// of `dump`. talcdb update FILE TABLE --where EXPR SET FIELD=VALUE...
// changes every record the filter expression accepts.
#include <strings.h>

#include "dataproc/database_error.h"
#include "talcdb/dataset/talc_database.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/exit_status.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/record_selection.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

namespace {

constexpr char kUpdateUsage[] =
    "update FILE TABLE FIELDS VALUES SET FIELD=VALUE... [--password-file F]";
constexpr char kUpdateWhereUsage[] =
    "update FILE TABLE --where EXPR SET FIELD=VALUE... [--password-file F]";

const char* UpdateUsage(const TArguments& args) {
  return args.whereGiven ? kUpdateWhereUsage : kUpdateUsage;
}

struct TAssignment {
  int field = 0;
  std::vector<std::uint8_t> bytes;
};

// The assignments after the SET that stands at positional[set].
std::vector<TAssignment> ParseAssignments(TTalcTable& table, const TArguments& args,
                                          std::size_t set) {
  if (strcasecmp(args.positional[set].c_str(), "SET") != 0) {
    throw TUsageError(fmt::format(kMsgExpectedSet, args.whereGiven ? "table" : "values",
                                  fmt::format(kMsgUsage, UpdateUsage(args))));
  }
  const std::vector<TFieldEntry> entries = FieldEntries(table);
  std::vector<TAssignment> assignments;
  for (std::size_t i = set + 1; i < args.positional.size(); ++i) {
    const std::string& text = args.positional[i];
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) throw TUsageError(fmt::format(kMsgNotAssignment, text));
    const int f = table.FieldByName(text.substr(0, equals)).FieldNo() - 1;
    assignments.push_back({f, ParseValue(entries[f], Unescape(text.substr(equals + 1)),
                                         table.TextCollation().Encoding())});
  }
  return assignments;
}

}  // namespace

int RunUpdate(const TArguments& args, std::ostream& out) {
  // SET stands after FIELDS VALUES, or right after the table with --where.
  const std::size_t set = args.whereGiven ? 2 : 4;
  ExpectPositional(args, set + 2, set + 1 + 96, UpdateUsage(args));
  TToolLogin login(args);
  TTalcTable table;
  OpenTable(table, args.positional[0], args.positional[1], WhereFilter(args));
  const TRecordSelection selection =
      args.whereGiven ? TRecordSelection(table)
                      : TRecordSelection(table, args.positional[2], args.positional[3]);
  const std::vector<TAssignment> assignments = ParseAssignments(table, args, set);

  // Changed records may move in the index order or leave the filter, so the
  // selection is made before the first change, and the changes are made
  // with the filter off.
  // One transaction from the selection to the last change: every reader
  // sees all the changes or none.
  TToolTransaction transaction(table);
  std::vector<std::int32_t> selected;
  for (table.First(); !table.Eof(); table.Next())
    if (selection.Matches()) selected.push_back(*table.GetBookmark());
  table.SetFiltered(false);

  std::size_t updated = 0;
  try {
    for (const std::int32_t bookmark : selected) {
      table.GotoBookmark(bookmark);
      table.Edit();
      for (const TAssignment& a : assignments) SetStoredBytes(table, a.field, a.bytes);
      table.Post();
      ++updated;
    }
    transaction.Commit();
  } catch (const std::runtime_error& e) {
    // A refused value, a full disk: the engine's errors and the stream's.
    StopWriting(table, transaction, "", e, kMsgNothingUpdated);
  }
  out << "updated " << CountText(updated) << " in " << args.positional[1] << "\n";
  return updated > 0 ? kExitDone : kExitNoMatch;
}

}  // namespace talcdb::tool
