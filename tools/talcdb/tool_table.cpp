#include "tools/talcdb/tool_table.h"

#include <algorithm>

#include "tools/talcdb/password.h"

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

}  // namespace talcdb::tool
