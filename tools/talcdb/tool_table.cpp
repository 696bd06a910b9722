/*
 * Commands reach a table's records here through the engine's table component. A TToolLogin has to
 * exist before OpenTable, because opening an encrypted database calls its handler. Values cross
 * between record and text as stored bytes, with blobs taken whole and other fields at their fixed
 * data size. Writes run inside a TToolTransaction, and a refused one goes through StopWriting.
 */
#include "tools/talcdb/tool_table.h"

#include <algorithm>

#include "talcdb/dataset/definitions.h"
#include "talcdb/dataset/talc_database.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/password.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

TToolLogin::TToolLogin(const TArguments& args) {
  const std::string passwordFile = args.passwordFile;
  // The handler holds its own copy of the path, so it doesn't depend on args staying alive.
  previous_ = SetLoginHandler([passwordFile](const std::string&, dataproc::TSecret& password) {
    password = ObtainPassword(passwordFile, TPasswordUse::kOpen);
    return true;
  });
}

// Puts back the handler found at construction, so nested logins must end in reverse order.
TToolLogin::~TToolLogin() { SetLoginHandler(previous_); }

void OpenTable(TTalcTable& table, const std::string& path, const std::string& tableName,
               const std::optional<std::string>& filter) {
  table.SetDatabaseName(path);
  table.SetTableName(tableName);
  if (filter) {
    table.SetFilter(*filter);
    table.SetFiltered(true);
  }
  table.Open();
}

TToolTransaction::TToolTransaction(TTalcTable& table) : database_(table.Database()) {
  database_->StartTransaction();
}

TToolTransaction::~TToolTransaction() {
  if (ended_) return;
  try {
    // A destructor may run while another exception unwinds, and one leaving it would end the
    // program.
    database_->Rollback();
  } catch (...) {
    // The journal left behind is rolled back by the next opener.
  }
}

void TToolTransaction::Commit() {
  // Set before the call, so that a Commit that throws is not followed by a Rollback from the
  // destructor.
  ended_ = true;
  database_->Commit();
}

void TToolTransaction::Rollback() {
  ended_ = true;
  database_->Rollback();
}

void StopWriting(TTalcTable& table, TToolTransaction& transaction, const std::string& where,
                 const std::exception& error, const std::string& done) {
  const std::string message = where + fmt::format(kMsgWriteStopped, error.what(), done);
  transaction.Rollback();
  table.Cancel();
  throw TToolError(message);
}

std::string CountText(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::optional<std::string> WhereFilter(const TArguments& args) {
  // An empty expression that was given is passed on as a filter, distinct from no option.
  if (!args.whereGiven) return std::nullopt;
  return args.where;
}

bool HasFlag(const TArguments& args, const std::string& flag) {
  return std::find(args.flags.begin(), args.flags.end(), flag) != args.flags.end();
}

std::vector<TFieldEntry> FieldEntries(TTalcTable& table) {
  const TTalcFieldDefs& defs = table.TableStorage()->FieldDefs();
  std::vector<TFieldEntry> entries;
  for (int f = 0; f < defs.Count(); ++f) {
    const TTalcFieldDef& def = defs.Items(f);
    entries.push_back({def.Name, def.FieldType, def.FieldSize, def.ExemptFromProcessing});
  }
  return entries;
}

std::string StoredBytes(TTalcTable& table, int f) {
  // FieldByNumber counts from 1, f from 0.
  TField& field = *table.FieldByNumber(f + 1);
  if (field.IsBlob()) return field.AsString();
  std::string bytes(static_cast<std::size_t>(field.DataSize()), '\0');
  table.GetFieldData(field, bytes.data(), false);
  return bytes;
}

void SetStoredBytes(TTalcTable& table, int f, const std::vector<std::uint8_t>& bytes) {
  TField& field = *table.FieldByNumber(f + 1);
  if (field.IsBlob()) {
    field.SetAsString(std::string(bytes.begin(), bytes.end()));
    return;
  }
  std::vector<std::uint8_t> value(bytes);
  // SetFieldData gets a full DataSize buffer: 2 bytes for a 4-byte field gain two zeros, and
  // longer input is cut.
  value.resize(static_cast<std::size_t>(field.DataSize()), 0);
  table.SetFieldData(field, value.data(), false);
}

std::string RecordLine(TTalcTable& table) {
  const std::vector<TFieldEntry> entries = FieldEntries(table);
  std::string line;
  for (std::size_t f = 0; f < entries.size(); ++f) {
    const std::string bytes = StoredBytes(table, static_cast<int>(f));
    // Seven fields give six tabs, also when values are empty. Escape keeps a tab inside a value
    // from reading as a separator.
    if (f > 0) line += '\t';
    line += Escape(FormatValue(entries[f], reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               bytes.size(), table.TextCollation().Encoding()));
  }
  return line;
}

std::string StoredForm(TTalcTable& table, const std::string& utf8, const std::string& what) {
  const TTextEncoding encoding = table.TextCollation().Encoding();
  std::string stored;
  if (!Utf8ToStored(utf8, encoding, stored))
    throw TToolError(fmt::format(kMsgCannotWriteIn, what, utf8, TextEncodingName(encoding)));
  return stored;
}

}  // namespace talcdb::tool
