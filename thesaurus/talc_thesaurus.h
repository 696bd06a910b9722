// TalcThesaurus: a thesaurus (ThesaurusAccess) over the
// database engine's table component.
//
// It owns one TTalcTable. Open binds the table to a thesaurus file and a
// table name and opens it through the default session; searches go through
// FindByValues on the field "words" and the memo "synonyms" is read as text.
// Words in and synonyms out are UTF-8, converted from and to the file's
// encoding (Windows-1252 for a legacy file).
// When the file holds the table "senses", a second table component reads
// it, bound to the same file.
// While the table is closed a search finds nothing. Errors of the engine
// (a missing or damaged file, a wrong or cancelled password) propagate to
// the caller, which ends its action there.
//
// One thread: the one that uses the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "talcdb/dataset/talc_table.h"
#include "thesaurus/thesaurus_access.h"

namespace thesaurus {

class TalcThesaurus : public ThesaurusAccess {
 public:
  TalcThesaurus() = default;

  // The engine's warnings while the file opens go where they went before
  // and, the last of them, to OpenWarning.
  void Open(const std::string& path, const std::string& table) override;
  std::string OpenWarning() const override { return openWarning_; }
  void Close() override {
    headwordHashesRead_ = false;
    headwordHashes_.clear();
    senses_.Close();
    table_.Close();
  }
  bool IsOpen() const override { return table_.Active(); }
  bool FindByValues(const std::string& word) override;
  std::string Synonyms() override;
  std::string CollationName() const override {
    return table_.Active() ? table_.TextCollation().Name() : std::string();
  }

  bool HasSenses() const override { return senses_.Active(); }
  bool FindSenses(const std::string& word, std::string& memo) override;
  // By a hash of each headword's sort key, read at the first call after
  // Open and again after another opener changed the table (one pass over
  // the headwords, no memo read).
  bool MayFindSenses(const std::string& word) override;
  std::unique_ptr<Batch> BeginBatch() override;

  talcdb::TTalcTable& Table() { return table_; }

 private:
  talcdb::TTalcTable table_;
  talcdb::TTalcTable senses_;
  std::string openWarning_;
  // Hashes of the sort keys of the senses table's headwords, sorted, and
  // the table's reloads when they were read; read is false until then.
  std::vector<std::uint64_t> headwordHashes_;
  std::uint64_t headwordHashesReloads_ = 0;
  bool headwordHashesRead_ = false;
};

}  // namespace thesaurus
