#include "thesaurus/talc_thesaurus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

#include "talcdb/dataset/platform.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/format/value_codec.h"
#include "talcdb/storage/table_lock_scope.h"
#include "text/text_encoding.h"

namespace thesaurus {

namespace {

constexpr const char* kWordsField = "words";
constexpr const char* kSynonymsField = "synonyms";
constexpr const char* kSensesTable = "senses";
constexpr const char* kSensesField = "senses";

// A hash of the sort key of a text of the collation's encoding, in the
// order an exact search compares by: texts a search finds equal have one
// sort key, so one hash.
std::uint64_t SortKeyHash(const text::TCollation& collation, std::string_view stored) {
  std::u16string utf16;
  collation.ToUtf16(stored, utf16);
  std::string key;
  collation.SortKey(utf16, false, key);
  return std::hash<std::string>()(key);
}

// How long a batch holds the lock before it lets waiting writers in; well
// within the time their lock waits last.
constexpr auto kBatchHold = std::chrono::milliseconds(20);

class TalcBatch : public ThesaurusAccess::Batch {
 public:
  TalcBatch(talcdb::TTalcTableIO& words, talcdb::TTalcTableIO* senses)
      : renewAt_(std::chrono::steady_clock::now() + kBatchHold) {
    words_.emplace(words);
    if (senses != nullptr) senses_.emplace(*senses);
  }
  void Tick() override {
    if (!words_ || std::chrono::steady_clock::now() < renewAt_) return;
    words_->Renew();
    if (senses_) senses_->Renew();
    renewAt_ = std::chrono::steady_clock::now() + kBatchHold;
  }
  // The inner scope first, as they were taken in the other order.
  void End() override {
    senses_.reset();
    words_.reset();
  }

 private:
  std::optional<talcdb::TTableLockScope> words_;
  std::optional<talcdb::TTableLockScope> senses_;
  std::chrono::steady_clock::time_point renewAt_;
};

}  // namespace

namespace {

// While it lives, the engine's warnings are kept in `last` (the latest) and
// passed on to the handler that was set before (standard error by default).
class TWarningsKept {
 public:
  explicit TWarningsKept(std::string& last)
      : previous_(talcdb::SetWarningHandler([this, &last](const std::string& message) {
          last = message;
          if (previous_)
            previous_(message);
          else
            std::fprintf(stderr, "warning: %s\n", message.c_str());
        })) {}
  TWarningsKept(const TWarningsKept&) = delete;
  TWarningsKept& operator=(const TWarningsKept&) = delete;
  ~TWarningsKept() { talcdb::SetWarningHandler(previous_); }

 private:
  talcdb::TWarningHandler previous_;
};

}  // namespace

void TalcThesaurus::Open(const std::string& path, const std::string& table) {
  Close();
  openWarning_.clear();
  TWarningsKept kept(openWarning_);
  table_.SetDatabaseName(path);
  table_.SetTableName(table);
  // Only read: a thesaurus installed read-only serves, and its readers
  // share the lock.
  table_.SetReadOnly(true);
  table_.Open();
  const talcdb::TTalcDatabase* database = table_.Database();
  if (database == nullptr) return;
  const std::vector<std::string> names = database->TableNames();
  if (std::find(names.begin(), names.end(), kSensesTable) == names.end()) return;
  senses_.SetExclusive(table_.Exclusive());
  senses_.SetDatabaseName(path);
  senses_.SetTableName(kSensesTable);
  senses_.Open();
}

std::unique_ptr<ThesaurusAccess::Batch> TalcThesaurus::BeginBatch() {
  if (!table_.Active() || table_.TableStorage() == nullptr) return std::make_unique<Batch>();
  return std::make_unique<TalcBatch>(*table_.TableStorage(),
                                     senses_.Active() ? senses_.TableStorage() : nullptr);
}

bool TalcThesaurus::FindSenses(const std::string& word, std::string& memo) {
  if (!senses_.Active()) return false;
  std::string stored;
  if (!text::Utf8ToStored(word, senses_.TextCollation().Encoding(), stored)) return false;
  if (!senses_.FindByValues(kWordsField, stored)) return false;
  memo = text::StoredToUtf8(senses_.FieldByName(kSensesField).AsString(),
                            senses_.TextCollation().Encoding());
  return true;
}

bool TalcThesaurus::MayFindSenses(const std::string& word) {
  talcdb::TTalcTableIO* storage = senses_.Active() ? senses_.TableStorage() : nullptr;
  if (storage == nullptr) return false;
  std::string stored;
  if (!text::Utf8ToStored(word, storage->TextCollation().Encoding(), stored)) return false;
  // Under the lock and up to date with other openers, as a search is.
  const talcdb::TTableLockScope lock(*storage);
  if (!headwordHashesRead_ || headwordHashesReloads_ != storage->Reloads()) {
    const int field = senses_.FieldByName(kWordsField).FieldNo() - 1;
    std::vector<std::uint64_t> hashes;
    dataproc::TMemoryStream value;
    for (const talcdb::TListEntry& entry : storage->OrderList(0)) {
      storage->ReadFieldValue(value, entry.slot, field);
      hashes.push_back(SortKeyHash(storage->TextCollation(),
                                   talcdb::TextOfValue({value.Memory(), value.Bytes().size()})));
    }
    std::sort(hashes.begin(), hashes.end());
    headwordHashes_ = std::move(hashes);
    headwordHashesReloads_ = storage->Reloads();
    headwordHashesRead_ = true;
  }
  return std::binary_search(headwordHashes_.begin(), headwordHashes_.end(),
                            SortKeyHash(storage->TextCollation(), stored));
}

bool TalcThesaurus::FindByValues(const std::string& word) {
  if (!table_.Active()) return false;
  // A word the file's encoding cannot hold is in no record of it.
  std::string stored;
  if (!text::Utf8ToStored(word, table_.TextCollation().Encoding(), stored)) return false;
  return table_.FindByValues(kWordsField, stored);
}

std::string TalcThesaurus::Synonyms() {
  // A closed table gives the same empty string as an empty memo.
  if (!table_.Active()) return {};
  return text::StoredToUtf8(table_.FieldByName(kSynonymsField).AsString(),
                            table_.TextCollation().Encoding());
}

}  // namespace thesaurus
