/*
 * Checks the reading and writing of copies against real files, in a folder that is made for each
 * test and removed after it. The tests write through the public functions, read the result back by
 * separate means, and look at what else is in the folder, since a leftover temporary file is a
 * failure as well. Error texts are compared whole, so rewording a message means changing it here
 * too.
 */
#include "tools/brakvel-spin/copy_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace spin_tool {
namespace {

namespace fs = std::filesystem;

class CopyFilesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("copy_files_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left its folder behind; stale files would upset the counts
    // and the writes that expect a free name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& path) {
    // Binary and independent of ReadArticle, so that a fault in reading cannot hide one in
    // writing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Temporary files left in the folder.
  int PartFiles() const {
    int n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      n += entry.path().extension() == ".part";
    return n;
  }

  fs::path dir_;
};

TEST_F(CopyFilesOnDisk, WritesAndReplacesAFileWholeAndReadsItBack) {
  const fs::path path = CopyPath(dir_, "Article_", 12);
  EXPECT_EQ(path.filename(), "Article_12.txt");
  WriteFileReplacing(path, "first version, longer");
  // Shorter than the first version, so a leftover tail would show. The length 6 is given because a
  // string built from the bare literal would stop at the NUL after "new".
  WriteFileReplacing(path, std::string("new\0\r\n", 6));
  EXPECT_EQ(Read(path), std::string("new\0\r\n", 6));
  EXPECT_EQ(ReadArticle(path.string()), std::string("new\0\r\n", 6));
  EXPECT_EQ(PartFiles(), 0);
}

TEST_F(CopyFilesOnDisk, APlantedFileOrLinkAtTheTemporaryNameIsNeverWritten) {
  const fs::path path = CopyPath(dir_, "Article_", 1);
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "keep me";
  // This link ends in .part itself, which is why this test does not end with a PartFiles() count
  // of 0.
  fs::create_symlink(victim, path.string() + ".part");
  std::ofstream(path.string() + ".tmp") << "planted";
  WriteFileReplacing(path, "copy");
  EXPECT_EQ(Read(path), "copy");
  EXPECT_EQ(Read(victim), "keep me");
  EXPECT_EQ(Read(path.string() + ".tmp"), "planted");
  EXPECT_TRUE(fs::is_symlink(path.string() + ".part"));
}

TEST_F(CopyFilesOnDisk, ANewFileNeverReplacesOneThatAppeared) {
  const fs::path path = CopyPath(dir_, "Article_", 3);
  WriteNewFile(path, "first");
  EXPECT_EQ(Read(path), "first");
  const fs::path link = CopyPath(dir_, "Article_", 4);
  // A link to nothing still occupies its name: the write has to fail without following the link
  // and creating "nowhere".
  fs::create_symlink(dir_ / "nowhere", link);
  for (const fs::path& taken : {path, link}) {
    try {
      WriteNewFile(taken, "second");
      ADD_FAILURE() << "no error for " << taken;
    } catch (const IoError& e) {
      EXPECT_EQ(e.what(), "'" + taken.string() +
                              "' appeared while copies were written and was left as it is "
                              "(--force replaces earlier copies)");
    }
  }
  EXPECT_EQ(Read(path), "first");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_EQ(PartFiles(), 0);
}

TEST_F(CopyFilesOnDisk, FailuresNameTheFile) {
  const std::string missing = (dir_ / "missing.txt").string();
  // The cases fail at different steps: opening a missing file, reading from a folder that did
  // open, creating the temporary file in a missing folder, and the final rename.
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { ReadArticle(missing); }, "cannot read '" + missing + "': No such file or directory"},
      {[&] { ReadArticle(dir_.string()); }, "cannot read '" + dir_.string() + "': Is a directory"},
      {[&] { WriteFileReplacing(dir_ / "no" / "a.txt", "x"); },
       "cannot write '" + (dir_ / "no" / "a.txt").string() + "': No such file or directory"},
      // A folder in the way of the file: the rename fails, the temporary goes.
      {[&] {
         fs::create_directory(dir_ / "taken.txt");
         fs::create_directory(dir_ / "taken.txt" / "inside");
         WriteFileReplacing(dir_ / "taken.txt", "x");
       },
       "cannot write '" + (dir_ / "taken.txt").string() + "': Is a directory"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const IoError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(PartFiles(), 0);
}

}  // namespace
}  // namespace spin_tool
