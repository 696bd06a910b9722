#include "tools/talcdb/tool_table.h"

#include <algorithm>

#include "talcdb/dataset/definitions.h"
#include "tools/talcdb/password.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

TToolLogin::TToolLogin(const TArguments& args) {
  const std::string passwordFile = args.passwordFile;
  previous_ = SetLoginHandler([passwordFile](const std::string&, std::string& password) {
    password = ObtainPassword(passwordFile, false);
    return true;
  });
}

TToolLogin::~TToolLogin() { SetLoginHandler(previous_); }

void OpenTable(TTalcTable& table, const std::string& path, const std::string& tableName) {
  table.SetDatabaseName(path);
  table.SetTableName(tableName);
  table.Open();
}

bool HasFlag(const TArguments& args, const std::string& flag) {
  return std::find(args.flags.begin(), args.flags.end(), flag) != args.flags.end();
}

std::string RecordLine(TTalcTable& table) {
  const TTalcFieldDefs& defs = table.TableStorage()->FieldDefs();
  std::string line;
  for (int f = 0; f < defs.Count(); ++f) {
    const TTalcFieldDef& def = defs.Items(f);
    const TFieldEntry entry{def.Name, def.FieldType, def.FieldSize, def.ExemptFromProcessing};
    TField& field = *table.FieldByNumber(f + 1);
    std::string bytes;
    if (field.IsBlob()) {
      bytes = field.AsString();
    } else {
      bytes.assign(static_cast<std::size_t>(field.DataSize()), '\0');
      table.GetFieldData(field, bytes.data(), false);
    }
    if (f > 0) line += '\t';
    line += Escape(
        FormatValue(entry, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  return line;
}

}  // namespace talcdb::tool
