// A database built in memory and written once holds exactly the bytes of the
// same records appended one by one to the database on disk.
#include "talcdb/format/new_database_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "dataproc/data_pipeline.h"
#include "dataproc/database_error.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/test_files.h"
#include "talcdb/storage/definitions.h"
#include "talcdb/storage/table_io.h"
#include "talcdb/storage/test_database.h"

namespace talcdb {
namespace {

using testing::TTestRecord;

// word String(10), id AutoInc, memo Memo, n Integer.
const std::vector<TFieldEntry> kFields = {{"word", ftString, 10, false},
                                          {"id", ftAutoInc, 0, false},
                                          {"memo", ftMemo, 0, false},
                                          {"n", ftInteger, 0, false}};

TIndexEntry Index(const std::string& name, std::uint8_t options, std::vector<std::int32_t> keys) {
  TIndexEntry e;
  e.name = name;
  e.options = options;
  e.keyFields = std::move(keys);
  return e;
}

TDatabaseDesign Design(const TOptionsBlock& options) {
  TDatabaseDesign design;
  design.options = options;
  // Key fields are positions in kFields, so bynword orders by n and then by word. The three
  // indexes differ in options and key count, so the comparison covers several kinds of index
  // order.
  design.tables.push_back(
      {"table",
       kFields,
       {Index("byword", tiCaseInsensitive, {0}), Index("byid", tiPrimary | tiDescending, {1}),
        Index("bynword", 0, {3, 0})}});
  return design;
}

// Over two record-tab blocks; words mostly in order (as a bulk load brings
// them), some out of order and some repeated; memos of every padding case.
void AppendAll(TTalcDBFileIO& file, const std::string& password) {
  // The password is checked before the table is opened. A failed ASSERT returns from this function
  // only; the calling test goes on.
  if (!password.empty()) {
    ASSERT_TRUE(file.CheckPassword(password));
  }
  TTalcTableIO table(file, "table");
  table.Open();
  // The fixed seed makes both runs of a case draw the same ranks; otherwise the two files would
  // hold different records.
  std::mt19937 random(11);
  TTestRecord r(kFields);
  for (int n = 0; n < 2100; ++n) {
    // One record in seven (n = 3, 10, 17 and so on) gets a random rank below 3000, which may
    // repeat another record's rank or lie beyond the last n.
    const int rank = n % 7 == 3 ? static_cast<int>(random() % 3000) : n;
    char word[16];
    // Every fifth word starts with a capital: n = 5 gives "W000005", n = 6 gives "w000006". Case
    // therefore matters to bynword but not to byword.
    std::snprintf(word, sizeof word, n % 5 == 0 ? "W%06d" : "w%06d", rank);
    static const std::size_t kMemoSizes[] = {0, 1, 63, 64, 65, 200};
    // With only four values of n, many records tie on bynword's first key field and the word has
    // to place them.
    r.SetText(0, word).SetInt(1, 0).SetInt(3, rank % 4);
    r.SetBlob(2, std::string(kMemoSizes[n % 6], static_cast<char>('a' + n % 26)));
    table.AppendRecord(r.Buffers(), false);
  }
}

TEST(NewDatabaseFile, HoldsTheBytesOfAppendingOneByOneOnDisk) {
  TOptionsBlock plain;
  TOptionsBlock processed;
  processed.SetCompression(true, "ZLIB");
  processed.SetEncryption(true, "Blowfish", 0);
  processed.SetPasswordCheck(dataproc::PasswordCheckText("secret"));
  const struct {
    const char* name;
    TOptionsBlock options;
    std::string password;
  } cases[] = {{"plain", plain, ""}, {"compressed and encrypted", processed, "secret"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TScratchDir dir;
    const std::filesystem::path bulk = dir.File("bulk.tdb");
    const std::filesystem::path disk = dir.File("disk.tdb");
    {
      // The inner scope destroys the builder, and with it the file object, before the bytes are
      // read back below.
      TNewDatabaseFile file(bulk.string(), Design(c.options));
      AppendAll(file.File(), c.password);
      EXPECT_FALSE(std::filesystem::exists(bulk));  // nothing before Commit
      file.Commit(true);
    }
    CreateDatabaseFile(disk.string(), Design(c.options));
    {
      // Closing scope again: the disk file is read only after its file object is gone.
      TTalcDBFileIO file;
      file.Open(disk.string(), mtDisk, false, false);
      AppendAll(file, c.password);
    }
    const std::string written = testing::ReadFile(bulk);
    std::string appended = testing::ReadFile(disk);
    // Guards against two files that agree because little was written: 2100 records at 64 bytes are
    // 134400 bytes.
    EXPECT_GT(written.size(), 2100u * 64);
    // Writes to a shared file bump its change counter; a file built in
    // memory has none. Everything else is the same.
    ASSERT_GT(appended.size(), std::size_t{layout::kChangeFileOffset + layout::kChangeCountSize});
    // Checked before the replacement below, which overwrites bytes from the same offset with those
    // of the file built in memory.
    EXPECT_EQ(appended.substr(layout::kChangeFileOffset, layout::kChangeSignatureSize),
              std::string(layout::kChangeSignature, layout::kChangeSignatureSize));
    appended.replace(layout::kChangeFileOffset, layout::kChangeCountSize,
                     written.substr(layout::kChangeFileOffset, layout::kChangeCountSize));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files in full.
    EXPECT_TRUE(written == appended) << "the files differ";
  }
}

TEST(NewDatabaseFile, LeavesNoFileUnlessCommittedAndNeverReplacesOne) {
  const testing::TScratchDir dir;
  const std::filesystem::path path = dir.File("new.tdb");
  { TNewDatabaseFile file(path.string(), Design({})); }
  EXPECT_FALSE(std::filesystem::exists(path));

  // The path is still free when the builder is made, so the file written next can only be noticed
  // by Commit.
  TNewDatabaseFile file(path.string(), Design({}));
  testing::WriteFile(path, "in the way");
  try {
    file.Commit(false);
    ADD_FAILURE() << "an existing file was replaced";
  } catch (const dataproc::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "File '" + path.string() + "' already exists");
  }
  EXPECT_EQ(testing::ReadFile(path), "in the way");
  // With the file already there, the constructor itself refuses the path.
  EXPECT_THROW(TNewDatabaseFile(path.string(), Design({})), dataproc::EDatabaseError);
}

}  // namespace
}  // namespace talcdb
