// TTableThesaurus: the workspace's thesaurus seam (app::ThesaurusAccess)
// over the engine's table component: a file path and a table name, the
// search on "words" and the memo "synonyms".
//
// The table is borrowed and must outlive this object. One thread.
#pragma once

#include <string>

#include "app/thesaurus_access.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb::tool {

class TTableThesaurus : public app::ThesaurusAccess {
 public:
  explicit TTableThesaurus(TTalcTable& table) : table_(table) {}

  void Open(const std::string& path, const std::string& table) override;
  void Close() override { table_.Close(); }
  bool IsOpen() const override { return table_.Active(); }
  bool FindByValues(const std::string& word) override;
  std::string Synonyms() override;

 private:
  TTalcTable& table_;
};

}  // namespace talcdb::tool
