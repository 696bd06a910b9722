/*
 * Opens the file and settles its password before any table can be asked for, then builds and loads
 * table objects on first request and keeps them until the destructor closes them ahead of the file
 * they were built on.
 */
#include "tools/talcdb/tool_database.h"

#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/platform.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/password.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

TToolDatabase::TToolDatabase(const std::string& path, bool readOnly, const TArguments& args) {
  file_.Open(path, mtDisk, readOnly, false);
  if (!file_.Encrypted()) return;
  WarnOfLegacyEncryption(file_, path);
  if (!file_.CheckPassword(ObtainPassword(args.passwordFile, TPasswordUse::kOpen).View())) {
    throw TToolError(fmt::format(kMsgWrongPassword, path));
  }
}

void WarnOfLegacyEncryption(const TTalcDBFileIO& file, const std::string& path) {
  if (file.LegacyEncryption()) Warn(fmt::format(talcdb::kMsgLegacyEncryption, path, path));
}

TToolDatabase::~TToolDatabase() {
  for (auto& [name, table] : tables_) {
    if (table->UseCount() > 0) table->Close();
  }
  tables_.clear();
  file_.Close();
}

TTalcTableIO& TToolDatabase::Table(const std::string& name) {
  // The key is the exact spelling, so "people" and "PEOPLE" get separate objects. The entry stays
  // even when Open throws.
  auto& table = tables_[name];
  if (!table) table = std::make_unique<TTalcTableIO>(file_, name);
  if (table->UseCount() == 0) table->Open();
  return *table;
}

}  // namespace talcdb::tool
