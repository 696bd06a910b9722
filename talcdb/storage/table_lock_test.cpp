// The file lock around table operations, on a disk database with a second
// file object standing in for another process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dataproc/database_error.h"
#include "talcdb/format/file_io.h"
#include "talcdb/storage/table_io.h"
#include "talcdb/storage/test_database.h"

namespace talcdb {
namespace {

using testing::TTestRecord;

const std::vector<TFieldEntry> kFields = {{"word", ftString, 8, false}};

// Two lock attempts after the first, no real sleeping.
class TQuickOwner : public TTalcDBFileIOOwner {
 public:
  std::int32_t LockRetryCount() const override { return 2; }
};

class TableLock : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("table_lock_" + std::to_string(::getpid()) + ".tdb");
    TIndexEntry unique;
    unique.name = "up";
    unique.options = tiUnique;
    unique.keyFields = {0};
    testing::WriteFile(path_, testing::NewDatabaseBytes({{"table", kFields, {unique}}}));
    for (auto* file : {&first_, &second_}) file->SetSleep([this](int) { ++sleeps_; });
  }
  void TearDown() override {
    first_.Close();
    second_.Close();
    std::filesystem::remove(path_);
  }
  void Append(TTalcTableIO& table, const std::string& word) {
    TTestRecord r(kFields);
    r.SetText(0, word);
    table.AppendRecord(r.Buffers(), true);
  }
  // The lock is free: the other object takes it at the first attempt.
  void ExpectLockFree() {
    const int before = sleeps_;
    second_.Lock();
    second_.Unlock();
    EXPECT_EQ(sleeps_, before);
  }

  std::filesystem::path path_;
  TQuickOwner owner_;
  TTalcDBFileIO first_{&owner_};
  TTalcDBFileIO second_{&owner_};
  int sleeps_ = 0;
};

TEST_F(TableLock, ReleasedOnEveryWayOut) {
  first_.Open(path_.string(), mtDisk, false, false);
  second_.Open(path_.string(), mtDisk, false, false);
  TTalcTableIO table(first_, "table");
  table.Open();
  ExpectLockFree();
  Append(table, "one");
  ExpectLockFree();
  EXPECT_THROW(Append(table, "one"), dataproc::EDatabaseError);  // unique refusal
  ExpectLockFree();
  TTestRecord r(kFields);
  table.ReadRecord(r.Buffers(), table.OrderList(0), 0);
  ExpectLockFree();
  table.DeleteRecord(0, true);
  ExpectLockFree();

  // Held elsewhere: the operation gives up after its retries and writes nothing.
  const auto size = std::filesystem::file_size(path_);
  second_.Lock();
  sleeps_ = 0;
  try {
    Append(table, "two");
    ADD_FAILURE() << "appended under a foreign lock";
  } catch (const dataproc::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Wait for unlock time out");
  }
  EXPECT_EQ(sleeps_, 2);
  EXPECT_EQ(std::filesystem::file_size(path_), size);
  second_.Unlock();
  Append(table, "two");
  EXPECT_GT(std::filesystem::file_size(path_), size);
}

TEST_F(TableLock, ReleasedWhenTheFileRefusesAWrite) {
  first_.Open(path_.string(), mtDisk, true, false);  // read-only
  second_.Open(path_.string(), mtDisk, false, false);
  TTalcTableIO table(first_, "table");
  table.Open();
  EXPECT_ANY_THROW(Append(table, "one"));
  ExpectLockFree();
}

}  // namespace
}  // namespace talcdb
