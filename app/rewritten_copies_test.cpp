/*
 * Checks the text conversion, the two box parsers, the captions and the saving itself, the last
 * against real files in a temporary folder. The saving tests pass their own draw functions, which
 * either count their calls or pick a text from the seed, so the expected files and differences can
 * be worked out by hand. Table-driven cases cover the functions that touch no files.
 */
#include "app/rewritten_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/testing/temp_folder.h"

namespace app {
namespace {

using testing::TempFolder;

// A final line without a break gains one, while a text that already ends in a break gains no extra
// line. Blank lines inside the text survive, and a lone LF or CR becomes CR LF.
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

  // Blanks are accepted only in front, so "5 " fails although " 5" passes above. A second sign
  // fails in either form, "+-5" or "--1".
  for (std::string bad : {"", "abc", "1a", "5 ", "+-5", "--1", " "}) {
    try {
      ParseCount(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + bad + "' is not a valid integer value");
    }
  }
}

TEST(RewrittenCopies, MinimumDifferenceIsAWholePercentage) {
  struct Case {
    std::string text;
    double difference;
  } good[] = {{"", 0.0}, {"0", 0.0}, {"30", 0.3}, {"030", 0.3}, {"100", 1.0}};
  for (const Case& c : good) EXPECT_DOUBLE_EQ(ParseMinDifference(c.text), c.difference) << c.text;
  // Unlike the count box, this one refuses a leading blank.
  for (std::string bad : {"101", "-1", "1a", " 5", "x"}) {
    try {
      ParseMinDifference(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + bad + "' is not a percentage from 0 to 100");
    }
  }
}

TEST(RewrittenCopies, WritesOneFreshCopyPerFile) {
  TempFolder dir;
  int draws = 0;
  const SavedCopies saved =
      WriteCopies(dir.path().string(), "Article_", 3, 0.0, 1,
                  [&](std::uint64_t) { return std::to_string(++draws) + " copy of text"; });
  // A minimum of 0 turns no copy down, so three copies take exactly three draws.
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(saved.saved, 3);
  EXPECT_EQ(dir.Read("Article_1.txt"), "1 copy of text\r\n");
  EXPECT_EQ(dir.Read("Article_3.txt"), "3 copy of text\r\n");
  EXPECT_FALSE(dir.Exists("Article_4.txt"));
  // Every two copies share "copy of text" of three 3-grams in all.
  EXPECT_DOUBLE_EQ(saved.closest, 2.0 / 3.0);

  // A count of 0 must leave an existing file of the same name alone.
  dir.Write("x_1.txt", "old");
  EXPECT_EQ(WriteCopies(dir.path().string(), "x_", 0, 0.5, 1,
                        [&](std::uint64_t) { return std::string("never"); })
                .saved,
            0);
  EXPECT_EQ(dir.Read("x_1.txt"), "old");
}

TEST(RewrittenCopies, ANameThatLeadsOutOfTheFolderWritesNothing) {
  TempFolder outer;
  const std::filesystem::path folder = outer.path() / "copies";
  std::filesystem::create_directory(folder);
  // The explicit length 3 keeps the NUL inside the last name; without it the string would end at
  // "x".
  for (const std::string& name :
       std::vector<std::string>{"../x_", "sub/x_", "/tmp/x_", "a..b", std::string("x\0y", 3)}) {
    int draws = 0;
    try {
      WriteCopies(folder.string(), name, 2, 0.0, 1, [&](std::uint64_t) {
        ++draws;
        return std::string("text");
      });
      ADD_FAILURE() << "accepted " << name;
    } catch (const EConvertError& e) {
      // what() is read as a C string and stops at the NUL, so the expected message is cut there
      // too. For the other names find gives npos and substr keeps the whole message.
      const std::string message =
          "the name \"" + name + "\" is the start of a file name and cannot hold \"/\" or \"..\"";
      EXPECT_EQ(std::string(e.what()), message.substr(0, message.find('\0')));
    }
    // The name is refused before the first draw, not at the first write.
    EXPECT_EQ(draws, 0);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // This is where "../x_" with number 1 would have landed.
  EXPECT_FALSE(outer.Exists("x_1.txt"));
  // An empty prefix is allowed and leaves just the number as the file name.
  EXPECT_EQ(WriteCopies(folder.string(), "", 1, 0.0, 1, [](std::uint64_t) { return "t"; }).saved,
            1);
  EXPECT_TRUE(std::filesystem::exists(folder / "1.txt"));
}

// A draw that only ever gives two different texts: a minimum no third copy
// can meet saves two, and says so.
TEST(RewrittenCopies, ABoundNotAllCopiesMeetSavesTheOnesMade) {
  TempFolder dir;
  // The seed's parity picks the text. The two texts have no word in common, so they differ by 1.0,
  // while a third copy must repeat one of them and differs from it by 0, below the 0.9 asked.
  auto draw = [](std::uint64_t seed) {
    return seed % 2 ? std::string("the quick brown fox") : std::string("a slow red hen");
  };
  const SavedCopies saved = WriteCopies(dir.path().string(), "c", 4, 0.9, 7, draw);
  EXPECT_EQ(saved.saved, 2);
  EXPECT_DOUBLE_EQ(saved.closest, 1.0);
  EXPECT_TRUE(dir.Exists("c2.txt"));
  EXPECT_FALSE(dir.Exists("c3.txt"));
  EXPECT_NE(dir.Read("c1.txt"), dir.Read("c2.txt"));
  EXPECT_EQ(ShortfallLine(saved),
            "Only 2 of 4 copies differ from each other by at least 90\u00a0%: those 2 were saved.");
}

TEST(RewrittenCopies, SavedCopiesAreCheckedForSpelling) {
  TempFolder dir;
  // Only two texts exist, but the minimum of 0 below lets repeats through, so all nine copies are
  // saved.
  auto draw = [](std::uint64_t seed) {
    return seed % 3 ? std::string("a good copy") : std::string("a bad copy");
  };
  std::vector<std::string> checked;
  const SavedCopies saved =
      WriteCopies(dir.path().string(), "s", 9, 0.0, 11, draw, [&](const std::string& copy) {
        checked.push_back(copy);
        return copy.find("bad") != std::string::npos;
      });
  ASSERT_EQ(checked.size(), 9u);  // each saved copy once
  int bad = 0;
  // The expected tally is counted from the files on disk, so it does not lean on the spelling
  // callback's own answers.
  for (int i = 1; i <= 9; ++i) {
    if (dir.Read("s" + std::to_string(i) + ".txt").find("bad") != std::string::npos) ++bad;
  }
  EXPECT_EQ(saved.misspelt, bad);
  // Guards the comparison above: with no bad copy drawn, 0 would equal 0 and prove nothing.
  EXPECT_GT(bad, 0);
}

TEST(RewrittenCopies, LinesTellWhatWasSaved) {
  struct Case {
    // The initialisers below follow the field order asked, saved, minDifference, closest,
    // misspelt; where the fifth is left out, misspelt is 0.
    SavedCopies saved;
    const char* line;
    const char* shortfall;
  } cases[] = {
      {{5, 5, 0.3, 0.4237}, "Saved 5 copies; the closest two differ by 42\u00a0%", ""},
      {{5, 5, 0.3, 0.3}, "Saved 5 copies; the closest two differ by 30\u00a0%", ""},
      {{1, 1, 0.0, 1.0}, "Saved 1 copy", ""},
      {{0, 0, 0.0, 1.0}, "Saved 0 copies", ""},
      {{3, 1, 1.0, 1.0},
       "Saved 1 copy",
       "Only 1 of 3 copies differ from each other by at least 100\u00a0%: that one was saved."},
      {{5, 5, 0.0, 0.5, 2},
       "Saved 5 copies; the closest two differ by 50\u00a0%; 2 hold a misspelt word",
       ""},
      {{5, 5, 0.0, 0.5, 1},
       "Saved 5 copies; the closest two differ by 50\u00a0%; 1 holds a misspelt word",
       ""},
      {{5, 5, 0.0, 0.5, 5},
       "Saved 5 copies; the closest two differ by 50\u00a0%; all hold a misspelt word",
       ""},
      {{1, 1, 0.0, 1.0, 1}, "Saved 1 copy; 1 holds a misspelt word", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SavedLine(c.saved), c.line);
    EXPECT_EQ(ShortfallLine(c.saved), c.shortfall);
  }
}

TEST(RewrittenCopies, AFailedFileStopsTheSaveAndKeepsEarlierFiles) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "n2.txt");  // the second copy cannot be written
  int draws = 0;
  // The draws give "1", "2" and so on, and the minimum of 0 accepts them, so only the directory in
  // the way of n2.txt can end the save.
  EXPECT_THROW(WriteCopies(dir.path().string(), "n", 5, 0.0, 1,
                           [&](std::uint64_t) { return std::to_string(++draws); }),
               std::filesystem::filesystem_error);
  // The first copy was written before the second failed, and the error does not take it back.
  EXPECT_EQ(dir.Read("n1.txt"), "1\r\n");
  EXPECT_FALSE(dir.Exists("n3.txt"));
}

}  // namespace
}  // namespace app
