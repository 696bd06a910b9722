// talcdb on a full disk: a small tmpfs mounted for the test (skipped where
// the system will not mount one) holds a database and a file that fills
// the rest. import, update, delete and create must each fail whole, say
// why and that nothing was written, leave the database byte for byte as
// it was and no journal; once there is room again the file takes writes.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "talcdb/dataset/talc_table.h"
#include "tools/talcdb/tool_run_fixture.h"

namespace {

class FullDiskToolTest : public TalcdbRunTest {
 protected:
  void SetUp() override {
    TalcdbRunTest::SetUp();
    disk_ = Path("disk");
    std::filesystem::create_directory(disk_);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(disk_.c_str());
    TalcdbRunTest::TearDown();
  }
  // Writes until the file system refuses.
  void Fill() {
    std::FILE* filler = std::fopen((disk_ + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::vector<char> block(1024, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fclose(filler);
    // The last partial block may have found room: fill to the last byte.
    filler = std::fopen((disk_ + "/filler2").c_str(), "wb");
    std::setvbuf(filler, nullptr, _IONBF, 0);
    while (std::fwrite("x", 1, 1, filler) == 1) {
    }
    std::fclose(filler);
  }

  std::string disk_;
  bool mounted_ = false;
};

TEST_F(FullDiskToolTest, EveryCommandFailsWholeWithTheReason) {
  const std::string db = disk_ + "/words.tdb";
  ASSERT_EQ(Run("create " + db + " " +
                Write("schema",
                      "table words\nfield word String 24\nfield grp String 8\n"
                      "field note Memo\nindex byword word primary\nindex bygrp grp\n"))
                .status,
            0);
  std::string rows, more;
  for (int i = 0; i < 300; ++i) {
    rows += "w" + std::to_string(i) + "\tg\ta note of word " + std::to_string(i) + "\n";
    more += "m" + std::to_string(i) + "\tg\t" + std::string(200, 'n') + "\n";
  }
  ASSERT_EQ(Run("import " + db + " words " + Write("rows.tsv", rows)).status, 0);
  const struct {
    std::string arguments;
    std::string nothing;  // the end of the message
    bool appends;         // fails where the journal still fits
  } cases[] = {
      {"import " + db + " words " + Write("more.tsv", more), "(nothing was imported)", true},
      {"update " + db + " words --where \"grp = 'g'\" SET 'note=" + std::string(150, 'u') + "'",
       "(nothing was updated)", true},
      {"delete " + db + " words --where \"grp = 'g'\"", "(nothing was deleted)", false},
      {"create " + disk_ + "/new.tdb " + Path("schema"), "", false},
  };
  // No byte free, then room for the journal but not for what is appended.
  for (const std::uintmax_t room : {0, 16 << 10}) {
    Fill();
    if (room > 0) {
      std::filesystem::remove(disk_ + "/filler2");
      const std::string filler = disk_ + "/filler";
      std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - room);
    }
    const std::string before = Read(db);
    for (const auto& c : cases) {
      if (room > 0 && !c.appends) continue;
      const std::string where = c.arguments + ", room " + std::to_string(room);
      const TRun r = Run(c.arguments);
      EXPECT_NE(r.status, 0) << where;
      EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << where << r.err;
      EXPECT_NE(r.err.find(c.nothing + "\n"), std::string::npos) << where << r.err;
      EXPECT_EQ(Read(db), before) << where;
      EXPECT_FALSE(std::filesystem::exists(db + "-journal")) << where;
    }
    EXPECT_FALSE(std::filesystem::exists(disk_ + "/new.tdb"));
    EXPECT_EQ(Run("check " + db).status, 0);
    std::filesystem::remove(disk_ + "/filler");
    std::filesystem::remove(disk_ + "/filler2");
  }

  const TRun r = Run("delete " + db + " words --where \"grp = 'g'\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "deleted 300 records from words\n");
  EXPECT_EQ(Run("check " + db).status, 0);
}

// One record posted through the table component, outside any transaction
// of its own: its commit fails, the error reaches the caller and the file
// is as it was.
TEST_F(FullDiskToolTest, APostThatCannotCommitRaisesAndWritesNothing) {
  const std::string db = disk_ + "/words.tdb";
  ASSERT_EQ(Run("create " + db + " " +
                Write("schema", "table words\nfield word String 24\nfield note Memo\n"))
                .status,
            0);
  Fill();
  const std::string before = Read(db);
  {
    talcdb::TTalcTable table;
    table.SetDatabaseName(db);
    table.SetTableName("words");
    table.Open();
    table.Append();
    table.FieldByName("word").SetAsString("apple");
    table.FieldByName("note").SetAsString(std::string(20000, 'n'));
    bool raised = false;
    try {
      table.Post();
    } catch (const std::runtime_error& e) {
      raised = true;
      EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos)
          << e.what();
    }
    EXPECT_TRUE(raised);
    table.Cancel();
  }
  EXPECT_EQ(Read(db), before);
  EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
}

}  // namespace
