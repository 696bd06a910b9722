/*
 * Checks the reading of copy numbers against a table of names, and the search for earlier copies
 * against a real temporary folder. The second test changes its folder as it goes, so its steps
 * depend on their order.
 */
#include "tools/brakvel-spin/output_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "tools/brakvel-spin/copy_files.h"

namespace spin_tool {
namespace {

namespace fs = std::filesystem;

TEST(OutputFolder, CopyNumberReadsOnlyTheNamesThatCopyPathMakes) {
  // INT_MAX is the last number accepted, and one more gives 0. A prefix may itself end in a digit:
  // with "B1", "B12.txt" is copy 2.
  struct Case {
    const char* name;
    const char* prefix;
    int number;
  } cases[] = {
      {"Article_1.txt", "Article_", 1},
      {"Article_2147483647.txt", "Article_", INT_MAX},
      {"x.txt", "", 0},
      {"7.txt", "", 7},
      {"Article_0.txt", "Article_", 0},
      {"Article_01.txt", "Article_", 0},
      {"Article_+1.txt", "Article_", 0},
      {"Article_-1.txt", "Article_", 0},
      {"Article_1a.txt", "Article_", 0},
      {"Article_.txt", "Article_", 0},
      {"Article_1.txt.part", "Article_", 0},
      {"Article_1.TXT", "Article_", 0},
      {"article_1.txt", "Article_", 0},
      {"Article_2147483648.txt", "Article_", 0},
      {"B12.txt", "B1", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CopyNumber(c.name, c.prefix), c.number) << c.name;
}

TEST(OutputFolder, NamesTheFirstExistingCopyFromOneListing) {
  const fs::path dir =
      fs::temp_directory_path() /
      ("output_folder_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what an interrupted run may have left under the same name.
  fs::remove_all(dir);
  fs::create_directories(dir / "Article_2.txt");  // a folder in the way counts too
  for (const char* name : {"Article_9.txt", "Article_02.txt", "Other_1.txt", "Article_1.txt.part"})
    std::ofstream(dir / name) << "mine";
  fs::create_symlink(dir / "nowhere", dir / "Article_5.txt");  // a dangling link too

  // Must not throw: "Article_1.txt.part" is not copy 1.
  RefuseExistingCopies(dir, "Article_", 1);
  struct Case {
    int count;
    const char* first;
  } cases[] = {{2, "Article_2.txt"}, {INT_MAX, "Article_2.txt"}};
  // Copies 5 and 9 also lie within INT_MAX, yet the error has to name 2, the lowest.
  for (const Case& c : cases) {
    try {
      RefuseExistingCopies(dir, "Article_", c.count);
      // Without this line a call that throws nothing would pass unnoticed.
      ADD_FAILURE() << "no error at count " << c.count;
    } catch (const IoError& e) {
      EXPECT_EQ(e.what(), "'" + (dir / c.first).string() +
                              "' already exists; nothing was written (--force replaces earlier "
                              "copies)");
    }
  }
  fs::remove(dir / "Article_2.txt");
  // With copy 2 gone, 1 to 4 are free; at 5 the dangling link must still count.
  RefuseExistingCopies(dir, "Article_", 4);
  EXPECT_THROW(RefuseExistingCopies(dir, "Article_", 5), IoError);
  // A count of 0 refuses nothing, although "Other_1.txt" exists.
  RefuseExistingCopies(dir, "Other_", 0);
  EXPECT_THROW(RefuseExistingCopies(dir, "Other_", INT_MAX), IoError);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace spin_tool
