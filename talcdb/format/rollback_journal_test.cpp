// The rollback journal on disk: a writer that stopped inside a transaction
// leaves a hot journal, which the next opener of every kind rolls back
// before it reads; the records of a journal count up to the first that
// fails its check; readers share the lock and a writer waits for them.
#include <gtest/gtest.h>

#include <filesystem>

#include "talcdb/format/bytes.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/test_files.h"

namespace talcdb {
namespace {

using testing::DatabaseErrorOf;
using testing::ReadFileBytes;

class TLockSettings : public TTalcDBFileIOOwner {
 public:
  std::int32_t LockRetryCount() const override { return 2; }
  std::int32_t LockWaitTime() const override { return 1; }
};

class RollbackJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("db.tdb");
    CreateDatabaseFile(path_, testing::SmallDesign());
    original_ = ReadFileBytes(path_);
  }
  // Leaves at stopped.tdb the files of a writer stopped after it changed
  // two pages in place and appended a block: the journal holds the old
  // bytes of both pages, synced, and the database their new bytes.
  std::string Stopped() {
    const std::string stopped = dir_.File("stopped.tdb");
    TTalcDBFileIO io;
    io.Open(path_, mtDisk, false, false);
    io.SetHeldPageLimit(1);  // each page is journaled and written at once
    io.Lock();
    const std::vector<std::uint8_t> damage(300, 0xAB);
    io.WriteAt(damage.data(), kFirstPage, static_cast<std::int64_t>(damage.size()));
    io.WriteAt(damage.data(), kSecondPage, static_cast<std::int64_t>(damage.size()));
    io.WriteAt(damage.data(), static_cast<std::int64_t>(original_.size()), 300);
    std::filesystem::copy_file(path_, stopped, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(io.JournalPath(), TRollbackJournal::PathFor(stopped),
                               std::filesystem::copy_options::overwrite_existing);
    io.Unlock(true);
    EXPECT_EQ(ReadFileBytes(path_), original_);
    EXPECT_FALSE(std::filesystem::exists(io.JournalPath()));
    return stopped;
  }

  static constexpr std::int64_t kFirstPage = 4096 + 100;   // the first table header
  static constexpr std::int64_t kSecondPage = 8192 + 100;  // the second one
  testing::TScratchDir dir_;
  std::string path_;
  std::vector<std::uint8_t> original_;
};

TEST_F(RollbackJournalTest, EveryOpenerRollsBackAHotJournalFirst) {
  const struct {
    const char* name;
    bool readOnly, exclusive;
  } openers[] = {{"reader and writer", false, false},
                 {"read-only reader", true, false},
                 {"exclusive opener", false, true}};
  for (const auto& o : openers) {
    const std::string stopped = Stopped();
    ASSERT_NE(ReadFileBytes(stopped), original_) << o.name;
    TTalcDBFileIO io;
    io.Open(stopped, mtDisk, o.readOnly, o.exclusive);
    EXPECT_EQ(ReadFileBytes(stopped), original_) << o.name;
    EXPECT_FALSE(std::filesystem::exists(TRollbackJournal::PathFor(stopped))) << o.name;
    std::vector<std::string> names;
    io.GetTableNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"table", "notes"})) << o.name;
  }
}

TEST_F(RollbackJournalTest, AJournalThatAppearsLaterIsRolledBackUnderTheLock) {
  TTalcDBFileIO reader;
  reader.Open(path_, mtDisk, true, false);
  const std::string stopped = Stopped();
  // The writer stopped while the reader had the file open.
  std::filesystem::copy_file(stopped, path_, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(TRollbackJournal::PathFor(stopped), reader.JournalPath());
  reader.Lock();
  TTableHeader header;
  reader.ReadTableHeader(0, header);
  EXPECT_EQ(header.Name(), "table");
  reader.Unlock();
  EXPECT_EQ(ReadFileBytes(path_), original_);
  EXPECT_FALSE(std::filesystem::exists(reader.JournalPath()));
}

TEST_F(RollbackJournalTest, RecordsCountUpToTheFirstThatFailsItsCheck) {
  const std::string stopped = Stopped();
  const std::string journal = TRollbackJournal::PathFor(stopped);
  const std::vector<std::uint8_t> whole = ReadFileBytes(journal);
  const TRollbackJournal::TContents contents = TRollbackJournal::Read(journal);
  ASSERT_TRUE(contents.valid);
  EXPECT_EQ(contents.databaseSize, static_cast<std::int64_t>(original_.size()));
  // The change counter's page, then the two pages written.
  ASSERT_EQ(contents.records.size(), 3u);
  EXPECT_EQ(contents.records[1].offset, 4096);
  EXPECT_EQ(contents.records[2].offset, 8192);

  const auto recordsOf = [&](std::vector<std::uint8_t> bytes) {
    testing::WriteFileBytes(journal, bytes);
    const TRollbackJournal::TContents c = TRollbackJournal::Read(journal);
    return c.valid ? static_cast<int>(c.records.size()) : -1;
  };
  const std::size_t lastRecord = whole.size() - (layout::kJournalRecordHead + 4096 + 4);
  std::vector<std::uint8_t> torn(whole.begin(), whole.end() - 10);
  std::vector<std::uint8_t> flipped = whole;
  flipped[lastRecord + 20] ^= 1;
  std::vector<std::uint8_t> otherNonce = whole;
  otherNonce[layout::kJournalNonceAt] ^= 1;  // the header's check fails too
  std::vector<std::uint8_t> badLength = whole;
  PutInt32(badLength.data() + lastRecord + 8, 70000);
  EXPECT_EQ(recordsOf(whole), 3);
  EXPECT_EQ(recordsOf(torn), 2);
  EXPECT_EQ(recordsOf(flipped), 2);
  EXPECT_EQ(recordsOf(badLength), 2);
  EXPECT_EQ(recordsOf(otherNonce), -1);
  EXPECT_EQ(recordsOf({}), -1);

  // A torn last record: the pages before it are restored, the rest of the
  // database is cut back to its old size.
  testing::WriteFileBytes(journal, torn);
  {
    TTalcDBFileIO io;
    io.Open(stopped, mtDisk, false, false);
  }
  const std::vector<std::uint8_t> left = ReadFileBytes(stopped);
  ASSERT_EQ(left.size(), original_.size());
  EXPECT_TRUE(std::equal(left.begin(), left.begin() + 8192, original_.begin()));
  EXPECT_EQ(left[kSecondPage], 0xAB);
}

TEST_F(RollbackJournalTest, ReadersShareTheLockAndAWriterWaitsForThem) {
  TLockSettings settings;
  TTalcDBFileIO first(&settings), second(&settings), writer(&settings);
  first.Open(path_, mtDisk, true, false);
  second.Open(path_, mtDisk, true, false);
  writer.Open(path_, mtDisk, false, false);
  first.Lock();
  EXPECT_EQ(DatabaseErrorOf([&] { second.Lock(); }), "");
  EXPECT_EQ(DatabaseErrorOf([&] { writer.Lock(); }), "Wait for unlock time out");
  second.Unlock();
  first.Unlock();
  EXPECT_EQ(DatabaseErrorOf([&] { writer.Lock(); }), "");
  EXPECT_EQ(DatabaseErrorOf([&] { first.Lock(); }), "Wait for unlock time out");
  writer.Unlock();
}

TEST_F(RollbackJournalTest, ARolledBackTransactionLeavesTheFileAsItWas) {
  TTalcDBFileIO io;
  io.Open(path_, mtDisk, false, false);
  io.StartTransaction();
  TTableHeader header;
  io.ReadTableHeader(1, header);
  const std::vector<std::uint8_t> bytes(5000, 0x5A);
  io.WriteAt(bytes.data(), layout::kFixedPartSize, 200);
  io.WriteAt(bytes.data(), static_cast<std::int64_t>(original_.size()), 5000);
  // Read back as written, before anything reached the file in place.
  std::uint8_t back[200];
  io.ReadAt(back, layout::kFixedPartSize, 200);
  EXPECT_EQ(back[199], 0x5A);
  EXPECT_TRUE(std::filesystem::exists(io.JournalPath()));
  io.RollbackTransaction();
  EXPECT_EQ(ReadFileBytes(path_), original_);
  EXPECT_FALSE(std::filesystem::exists(io.JournalPath()));
  io.ReadTableHeader(1, header);
  EXPECT_EQ(header.Name(), "notes");
}

// The journal holds bytes of the database: nobody may read it who may not
// read the database.
TEST_F(RollbackJournalTest, TheJournalHasTheRightsOfItsDatabase) {
  for (const auto rights :
       {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read}) {
    std::filesystem::permissions(path_, rights);
    TTalcDBFileIO io;
    io.Open(path_, mtDisk, false, false);
    io.StartTransaction();
    const std::uint8_t byte = 7;
    io.WriteAt(&byte, layout::kFixedPartSize, 1);
    EXPECT_EQ(std::filesystem::status(io.JournalPath()).permissions(), rights);
    io.RollbackTransaction();
  }
}

}  // namespace
}  // namespace talcdb
