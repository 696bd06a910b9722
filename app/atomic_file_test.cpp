/*
 * Runs the file functions in a temporary folder, checking contents after success and both contents
 * and folder entries after failure. The entry list matters because a leftover temporary file would
 * not show in the target's own bytes.
 */
#include "app/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/testing/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Names in the folder, so a test can see that no temporary file is left.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted for comparison.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFile, WritesAndReplacesWithoutLeavingATemporaryFile) {
  TempFolder dir;
  // The explicit length keeps the bytes after the embedded zero; with "\r\n" and a non-UTF-8 byte
  // they show that nothing is translated.
  std::string bytes("a\0b\r\n\xE9", 6);
  WriteFileAtomically(dir / "p.rew", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "p.rew"), bytes);
  WriteFileAtomically(dir / "p.rew", "new");
  EXPECT_EQ(ReadWholeFile(dir / "p.rew"), "new");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"p.rew"});
  // A new file is readable by others as a plainly created one is, not private.
  EXPECT_NE(fs::status(dir / "p.rew").permissions() & fs::perms::group_read, fs::perms::none);
}

TEST(AtomicFile, FailuresLeaveTheTargetAsItWas) {
  TempFolder dir;
  dir.Write("locked.rew", "old");
  // Dropping the owner's write bit is what the function tests for.
  fs::permissions(dir / "locked.rew", fs::perms::owner_read | fs::perms::group_read);
  dir.Write("plain", "x");
  fs::create_directory(dir / "sub");

  struct Case {
    const char* what;
    fs::path target;
  };
  // The read-only file and the folder are refused before a temporary file is made; the other two
  // fail when creating it.
  for (const Case& c :
       {Case{"read-only file", dir / "locked.rew"},
        Case{"folder under a file", dir / "plain" / "p.rew"},
        Case{"missing folder", dir / "none" / "p.rew"}, Case{"a folder", dir / "sub"}}) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(WriteFileAtomically(c.target, "new"), fs::filesystem_error);
  }
  EXPECT_EQ(dir.Read("locked.rew"), "old");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"locked.rew", "plain", "sub"}));
}

TEST(AtomicFile, ReadingAMissingFileThrows) {
  TempFolder dir;
  EXPECT_THROW(ReadWholeFile(dir / "none"), fs::filesystem_error);
}

}  // namespace
}  // namespace app
