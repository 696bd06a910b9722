#include "app/rewritten_copies.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/testing/temp_folder.h"

namespace app {
namespace {

using testing::TempFolder;

TEST(RewrittenCopies, FileTextEndsEveryLineWithCrLf) {
  struct Case {
    std::string copy, file;
  } cases[] = {
      {"", ""},
      {"one", "one\r\n"},
      {"one\r\n", "one\r\n"},
      {"one\r\ntwo", "one\r\ntwo\r\n"},
      {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
      {"a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"\r\n", "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(CopyFileText(c.copy), c.file) << c.copy;
}

TEST(RewrittenCopies, PathsJoinFolderNameAndNumber) {
  EXPECT_EQ(CopyFilePath("/tmp/out", "Article_", 7), "/tmp/out/Article_7.txt");
  // A root folder gives a doubled delimiter, which the file system accepts.
  EXPECT_EQ(CopyFilePath("/", "A", 12), "//A12.txt");
}

TEST(RewrittenCopies, CountIsADecimalNumber) {
  struct Case {
    std::string text;
    int count;
  } good[] = {{"20", 20}, {"003", 3}, {"0", 0}, {"999", 999}, {" 5", 5}, {"+4", 4}, {"-2", -2}};
  for (const Case& c : good) EXPECT_EQ(ParseCount(c.text), c.count) << c.text;

  for (std::string bad : {"", "abc", "1a", "5 ", "+-5", "--1", " "}) {
    try {
      ParseCount(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + bad + "' is not a valid integer value");
    }
  }
}

TEST(RewrittenCopies, WritesOneFreshCopyPerFile) {
  TempFolder dir;
  int draws = 0;
  WriteCopies(dir.path().string(), "Article_", 3, [&] { return "copy " + std::to_string(++draws); });
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(dir.Read("Article_1.txt"), "copy 1\r\n");
  EXPECT_EQ(dir.Read("Article_3.txt"), "copy 3\r\n");
  EXPECT_FALSE(dir.Exists("Article_4.txt"));

  dir.Write("x_1.txt", "old");
  WriteCopies(dir.path().string(), "x_", 0, [&] { return std::string("never"); });
  EXPECT_EQ(dir.Read("x_1.txt"), "old");
}

TEST(RewrittenCopies, AFailedFileStopsTheSaveAndKeepsEarlierFiles) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "n2.txt");  // the second copy cannot be written
  int draws = 0;
  EXPECT_THROW(WriteCopies(dir.path().string(), "n", 5, [&] { return std::to_string(++draws); }),
               std::filesystem::filesystem_error);
  EXPECT_EQ(dir.Read("n1.txt"), "1\r\n");
  EXPECT_FALSE(dir.Exists("n3.txt"));
}

}  // namespace
}  // namespace app
