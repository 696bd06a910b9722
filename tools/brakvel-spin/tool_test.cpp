// brakvel-spin run as a program: its output, the files it writes, and its
// messages and exit status for wrong input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

class SpinTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("brakvel_spin_tool_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    Write(dir_ / "article.txt", "I like <cats~dogs>.\nThey <purr~bark>.");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs the program with `args` (already quoted for the shell) and `input` on
  // standard input.
  Result Run(const std::string& args, const std::string& input = "") {
    Write(dir_ / "stdin", input);
    const std::string command = std::string("'") + BRAKVEL_SPIN_EXE + "' " + args + " < '" +
                                (dir_ / "stdin").string() + "' > '" + (dir_ / "stdout").string() +
                                "' 2> '" + (dir_ / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(dir_ / "stdout"), Read(dir_ / "stderr")};
  }

  std::string Path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path dir_;
};

const std::set<std::string> kCopies = {"I like cats.\nThey purr.", "I like cats.\nThey bark.",
                                       "I like dogs.\nThey purr.", "I like dogs.\nThey bark."};

TEST_F(SpinTool, PrintsOneCopyReproduciblyWithItsSpans) {
  const Result first = Run("--seed 11 --spans " + Path("article.txt"));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(kCopies.count(first.out)) << first.out;
  EXPECT_EQ(first.err, "8 4\n19 4\n");

  const Result again = Run("--seed 11 -", Read(dir_ / "article.txt"));
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.err, "");

  std::set<std::string> seen;
  for (int seed = 0; seed < 24; ++seed) {
    seen.insert(Run("--seed " + std::to_string(seed) + " " + Path("article.txt")).out);
  }
  EXPECT_EQ(seen, kCopies);
}

TEST_F(SpinTool, ReadsTheMarkersOfTheChosenStyle) {
  const Result result = Run("--style 2 --seed 1", "{a|a} <b~b> [c|c]");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "a <b~b> [c|c]");
}

TEST_F(SpinTool, WritesNumberedCopiesWithCrLfLines) {
  const Result result =
      Run("--seed 5 --count 3 --prefix Copy- --out " + Path("out") + " " + Path("article.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    names.insert(entry.path().filename().string());
    std::string text = Read(entry.path());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    text.resize(text.size() - 2);
    const auto lineBreak = text.find("\r\n");
    ASSERT_NE(lineBreak, std::string::npos);
    text.replace(lineBreak, 2, "\n");
    EXPECT_TRUE(kCopies.count(text)) << text;
  }
  EXPECT_EQ(names, (std::set<std::string>{"Copy-1.txt", "Copy-2.txt", "Copy-3.txt"}));

  EXPECT_EQ(Run("--out " + Path("out") + " " + Path("article.txt")).status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "out" / "Article_1.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Article_2.txt"));
  EXPECT_EQ(Run("--count 0 --prefix None --out " + Path("out"), "x").status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "out" / "None1.txt"));
}

// Every character outside the groups comes out byte for byte; spans count
// characters.
TEST_F(SpinTool, KeepsEveryCharacterOfAUtf8Article) {
  const std::string before =
      "Caf\u00E9 \u201Cquoted\u201D \u2013 \u041F\u0440\u0438\u0432\u0435\u0442 ";
  const std::string after =
      " \u0142\u00F3d\u017A, \U0001F600 e\u0301 \u4E2D\u6587 \u0645\u0631\u062D\u0628\u0627.\r\n";
  Write(dir_ / "unicode.txt",
        before + "<\u03C3\u03BF\u03C6\u03CC\u03C2~\u00DF\u00FC\u00DF>" + after);
  std::set<std::string> seen;
  for (int seed = 0; seed < 12; ++seed) {
    const Result result = Run("--spans --seed " + std::to_string(seed) + " " + Path("unicode.txt"));
    ASSERT_EQ(result.status, 0) << result.err;
    seen.insert(result.out);
    // 23 characters come before the group.
    EXPECT_TRUE(result.err == "24 5\n" || result.err == "24 3\n") << result.err;
  }
  EXPECT_EQ(seen, (std::set<std::string>{before + "\u03C3\u03BF\u03C6\u03CC\u03C2" + after,
                                         before + "\u00DF\u00FC\u00DF" + after}));

  // A byte-order mark is dropped; copies in files are UTF-8 without one.
  Write(dir_ / "bom.txt", "\xEF\xBB\xBF\u0416<\u00E9~\u00E9>");
  ASSERT_EQ(Run("--out " + Path("out") + " " + Path("bom.txt")).status, 0);
  EXPECT_EQ(Read(dir_ / "out" / "Article_1.txt"), "\u0416\u00E9\r\n");
}

TEST_F(SpinTool, ReadsWindows1252AndWritesItOnRequest) {
  // Old files are Windows-1252: read as such, written as UTF-8 by default.
  Write(dir_ / "old.txt", "caf\xE9 \x93<x~x>\x94");
  Result result = Run(Path("old.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "caf\u00E9 \u201Cx\u201D");
  result = Run("--encoding windows-1252 " + Path("old.txt"));
  EXPECT_EQ(result.out, "caf\xE9 \x93x\x94");
  ASSERT_EQ(Run("--encoding=Windows-1252 --out " + Path("out") + " " + Path("old.txt")).status, 0);
  EXPECT_EQ(Read(dir_ / "out" / "Article_1.txt"), "caf\xE9 \x93x\x94\r\n");

  // A character the code page cannot hold stops the run before any copy.
  Write(dir_ / "russian.txt", "ok\r\nab <\u00E9~x>\nc\u00E9 \u041F\u0440\u0438");
  result =
      Run("--encoding windows-1252 --count 2 --out " + Path("out") + " " + Path("russian.txt"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "brakvel-spin: line 3, column 4: the character U+041F cannot be written in "
            "windows-1252\n");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Article_2.txt"));
  result = Run("--encoding latin-9", "x");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "brakvel-spin: --encoding must be utf-8 or windows-1252, not 'latin-9' "
            "(see brakvel-spin --help)\n");
}

TEST_F(SpinTool, WrongInputGetsAOneLineMessageAndAStatus) {
  fs::create_directories(dir_ / "out" / "Article_2.txt" / "in-the-way");
  const std::string help = " (see brakvel-spin --help)\n";
  struct Case {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {Path("none.txt"), 1,
       "brakvel-spin: cannot read '" + (dir_ / "none.txt").string() +
           "': No such file or directory\n"},
      {Path("out"), 1,
       "brakvel-spin: cannot read '" + (dir_ / "out").string() + "': Is a directory\n"},
      {"--out " + Path("nowhere") + " " + Path("article.txt"), 1,
       "brakvel-spin: cannot write to '" + (dir_ / "nowhere").string() + "': no such folder\n"},
      {"--count 2 --out " + Path("out") + " " + Path("article.txt"), 1,
       "brakvel-spin: cannot write '" + (dir_ / "out" / "Article_2.txt").string() +
           "': Is a directory\n"},
      {"--style 7", 2, "brakvel-spin: --style must be a number from 0 to 4, not '7'" + help},
      {"--count many --out " + Path("out"), 2,
       "brakvel-spin: --count must be a whole number, not 'many'" + help},
      {"--count 3", 2, "brakvel-spin: --count above 1 needs --out DIR" + help},
      {"--verbose", 2, "brakvel-spin: unknown option '--verbose'" + help},
  };
  for (const Case& c : cases) {
    const Result result = Run(c.args, "<a~b>");
    EXPECT_EQ(result.status, c.status) << c.args;
    EXPECT_EQ(result.err, c.err) << c.args;
    EXPECT_EQ(result.out, "") << c.args;
  }
  // The copy before the failing one was written whole.
  EXPECT_TRUE(fs::exists(dir_ / "out" / "Article_1.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Article_2.txt.part"));
}

}  // namespace
