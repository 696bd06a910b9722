// brakvel-spin run as a program: its output, the files it writes, and its
// messages and exit status for wrong input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "spin/copy_difference.h"
#include "talcdb/dataset/dataset_test_files.h"

namespace {

namespace fs = std::filesystem;

// What a finished run left behind. The status is the exit status, or -1 when the program did not
// exit by itself, for example when a signal ended it.
struct Result {
  int status;
  std::string out, err;
};

// Gives each test a folder of its own for articles, copies and data. Run keeps the program's three
// standard streams as files in the same folder and overwrites them each time, so it copies their
// contents into the Result before returning.
class SpinTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id too: builds of other checkouts run the same tests at once.
    dir_ = fs::temp_directory_path() /
           ("brakvel_spin_tool_test_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A folder of the same name can be left from a run that was cut short. Copies still in it
    // would make --out refuse to write, so it is emptied first.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    // Two groups of two options give the four texts in kCopies. The article has no final line
    // break, so tests can tell when the program adds one.
    Write(dir_ / "article.txt", "I like <cats~dogs>.\nThey <purr~bark>.");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Write(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps "\r\n" and zero bytes as given. The unnamed stream closes at the end of
    // the statement, so the file is complete before a program is started on it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so a missing copy shows up as a
    // failed comparison of its text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs the program with `args` (already quoted for the shell) and `input` on
  // standard input. The dictionaries of the tests' own (xx_SP) come first,
  // and the user's data folder is the test's, so the personal dictionary is.
  // With whole_command, `args` is the whole command line, program included.
  Result Run(const std::string& args, const std::string& input = "", bool whole_command = false) {
    // Written even when the input is empty, because the redirection below needs the file and the
    // program must not wait for the terminal of whoever runs the tests.
    Write(dir_ / "stdin", input);
    const std::string program =
        whole_command ? std::string() : std::string("'") + BRAKVEL_SPIN_EXE + "' ";
    // Assignments in front of a command hold for that command only, so the test process keeps its
    // own environment. With whole_command the caller may start `args` with another XDG_DATA_HOME;
    // the shell uses the last assignment of a name, so the caller's wins.
    const std::string command = "XDG_DATA_HOME='" + (dir_ / "share").string() +
                                "' DICPATH='" BRAKVEL_SOURCE_DIR "/spelling/testdata' " + program +
                                args + " < '" + (dir_ / "stdin").string() + "' > '" +
                                (dir_ / "stdout").string() + "' 2> '" + (dir_ / "stderr").string() +
                                "'";
    // std::system waits for the shell to finish, so both output files are complete when they are
    // read.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(dir_ / "stdout"), Read(dir_ / "stderr")};
  }

  // Quoted for the shell, for use in the arguments of Run. Expected messages and file access use
  // (dir_ / name) without these quotes.
  std::string Path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path dir_;
};

const std::set<std::string> kCopies = {"I like cats.\nThey purr.", "I like cats.\nThey bark.",
                                       "I like dogs.\nThey purr.", "I like dogs.\nThey bark."};

// The lines --out prints: the path of each copy written, numbers first..last.
std::string CopyListIn(const fs::path& folder, int first, int last) {
  // Uses the default prefix and numbers without padding: 1 to 2 gives Article_1.txt and
  // Article_2.txt, each followed by a line break. When last is below first the list is empty.
  std::string list;
  for (int k = first; k <= last; ++k)
    list += (folder / ("Article_" + std::to_string(k) + ".txt")).string() + "\n";
  return list;
}

TEST_F(SpinTool, PrintsOneCopyReproduciblyWithItsSpans) {
  const Result first = Run("--seed 11 --spans " + Path("article.txt"));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(kCopies.count(first.out)) << first.out;
  EXPECT_EQ(first.err, "8 4\n19 4\n");

  // The same article through standard input must give the same text for the same seed, and without
  // --spans nothing goes to standard error.
  const Result again = Run("--seed 11 -", Read(dir_ / "article.txt"));
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.err, "");

  std::set<std::string> seen;
  // Comparing whole sets checks two things: no seed gives a text outside the four, and each of the
  // four turns up within 24 seeds. The seeds are fixed, so the result does not vary from run to
  // run.
  for (int seed = 0; seed < 24; ++seed) {
    seen.insert(Run("--seed " + std::to_string(seed) + " " + Path("article.txt")).out);
  }
  EXPECT_EQ(seen, kCopies);
}

TEST_F(SpinTool, ReadsTheMarkersOfTheChosenStyle) {
  // Both options of a group are equal, so the expected text does not depend on the draw. Only the
  // braces of style 2 are markers here; the other brackets stay as text.
  const Result result = Run("--style 2 --seed 1", "{a|a} <b~b> [c|c]");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "a <b~b> [c|c]");
}

TEST_F(SpinTool, WritesNumberedCopiesWithCrLfLines) {
  const Result result =
      Run("--seed 5 --count 3 --prefix Copy- --out " + Path("out") + " " + Path("article.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path out = dir_ / "out";
  EXPECT_EQ(result.out, (out / "Copy-1.txt").string() + "\n" + (out / "Copy-2.txt").string() +
                            "\n" + (out / "Copy-3.txt").string() + "\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    names.insert(entry.path().filename().string());
    std::string text = Read(entry.path());
    // With fewer than two characters, size() - 2 would wrap round and substr would throw, so the
    // test stops here first.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Undoes what writing to a file changes: the line break added at the end is cut off, and the
    // one inside goes back to "\n". What is left can be looked up in kCopies.
    text.resize(text.size() - 2);
    const auto lineBreak = text.find("\r\n");
    ASSERT_NE(lineBreak, std::string::npos);
    text.replace(lineBreak, 2, "\n");
    EXPECT_TRUE(kCopies.count(text)) << text;
  }
  EXPECT_EQ(names, (std::set<std::string>{"Copy-1.txt", "Copy-2.txt", "Copy-3.txt"}));

  // Without --count one copy is made. The Copy- files already in the folder are no obstacle, since
  // only names about to be written count as taken.
  EXPECT_EQ(Run("--out " + Path("out") + " " + Path("article.txt")).status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "out" / "Article_1.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Article_2.txt"));
  // A count of 0 is a success that writes nothing.
  EXPECT_EQ(Run("--count 0 --prefix None --out " + Path("out"), "x").status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "out" / "None1.txt"));
}

TEST_F(SpinTool, ChecksTheMarkupWithPlacesAndStatus) {
  // Places are line:column from 1. In "houses>>." the first '>' is column 7 and closes the group,
  // so the one at 8 is stray. In the style 2 case "\xC3\xA9" is one column and the lone "\r" ends
  // a line, which puts the last '{' at 2:1. Copies add up inside a group and multiply between
  // groups: "<a~<b~c>> <d~e~f>" gives (1 + 2) * 3 = 9, and the unclosed '<' adds nothing.
  struct Case {
    std::string args, article;
    int status;
    std::string out;
  } cases[] = {
      {"--check --lang none", "I like <cats~dogs>.\r\nThey <purr~bark>.", 0, ""},
      {"--check --lang none", "I like <big~large\r\nhouses>>.\nx <a~b", 1,
       "2:8: stray '>'\n3:3: unclosed '<'\n"},
      {"--check --lang none --style 2", "caf\xC3\xA9 {a|b}}\r{c", 1,
       "1:11: stray '}'\n2:1: unclosed '{'\n"},
      {"--check --lang none --style 2", "<not~markers", 0, ""},
      {"--stats", "plain", 0, "groups 0\nnested 0\ndeepest 0\ncopies 1\n"},
      {"--stats", "<a~<b~c>> <d~e~f> <g", 0, "groups 3\nnested 1\ndeepest 2\ncopies 9\n"},
      {"--stats --check --lang none --style 4", "[a-b] [c-[d-e]]]", 1,
       "1:16: stray ']'\ngroups 3\nnested 1\ndeepest 2\ncopies 6\n"},
  };
  // Problems found are results: they go to standard output with status 1, and standard error stays
  // empty. --stats alone keeps status 0 even for an article with an unclosed group.
  for (const Case& c : cases) {
    const Result result = Run(c.args, c.article);
    EXPECT_EQ(result.status, c.status) << c.args << " " << c.article;
    EXPECT_EQ(result.out, c.out) << c.args << " " << c.article;
    EXPECT_EQ(result.err, "") << c.args << " " << c.article;
  }
}

TEST_F(SpinTool, ChecksTheSpellingWithPlacesFromOne) {
  struct Case {
    std::string args, article;
    int status;
    std::string out;
  } cases[] = {
      {"--check --lang xx_SP", "The quick dog.\r\nThe fast car.", 0, ""},
      // Line and column of each misspelt word, columns in characters, merged
      // with the markup problems in text order; each option on its own.
      {"--check --lang xx_SP", "The raod\r\n\xC3\xA9t\xC3\xA9 <quik~fast> dog>\nwalk wrod", 1,
       "1:5: misspelt 'raod'\n2:1: misspelt '\xC3\xA9t\xC3\xA9'\n2:6: misspelt 'quik'\n"
       "2:20: stray '>'\n3:6: misspelt 'wrod'\n"},
      // Markers of another style are the writer's text; "-" inside a group of
      // style 4 separates its options.
      {"--check --lang xx_SP --style 4", "[well-raod] well-drained", 1, "1:7: misspelt 'raod'\n"},
      // Addresses, numbers and acronyms are not read.
      {"--check --lang xx_SP", "a https://wrod.org mp3 NASA dog", 0, ""},
  };
  for (const Case& c : cases) {
    const Result result = Run(c.args, c.article);
    EXPECT_EQ(result.status, c.status) << c.args << " " << c.article;
    EXPECT_EQ(result.out, c.out) << c.args << " " << c.article;
    EXPECT_EQ(result.err, "") << c.args << " " << c.article;
  }
  // The writer's own words are correct here too.
  fs::create_directories(dir_ / "share" / "brakvel-rewriter");
  // Run points XDG_DATA_HOME at "share", so the program finds this file there. It has to be
  // written after the cases above, which expect "raod" to be reported.
  Write(dir_ / "share" / "brakvel-rewriter" / "personal-dictionary.txt", "raod\n");
  EXPECT_EQ(Run("--check --lang xx_SP", "The raod").status, 0);
  // A language without a dictionary is said, not skipped.
  const Result missing = Run("--check --lang zz_ZZ", "The raod");
  // Status 1 would also fit a misspelling that was found. The message on standard error tells the
  // two apart, since findings go to standard output.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "brakvel-spin: no spelling dictionary for 'zz_ZZ' is installed (--lang none checks "
            "no spelling)\n");
}

TEST_F(SpinTool, SavedCopiesSayHowManyHoldAMisspelling) {
  // Copy k takes "raod" or "road" at random; with the seed the same each run.
  const std::string article = "The <raod~road> dog.";
  Result result = Run("--lang xx_SP --seed 3 --count 12 --out " + Path("out"), article);
  ASSERT_EQ(result.status, 0) << result.err;
  // The expected number is counted from the files just written, so the test does not depend on
  // what this seed happens to draw.
  int misspelt = 0;
  for (int i = 1; i <= 12; ++i) {
    const std::string copy = Read(dir_ / "out" / ("Article_" + std::to_string(i) + ".txt"));
    misspelt += copy.find("raod") != std::string::npos;
  }
  // Both spellings must occur among the twelve. Otherwise a program that reported none or all of
  // the copies could pass.
  ASSERT_GT(misspelt, 0);
  ASSERT_LT(misspelt, 12);
  EXPECT_EQ(result.err, "brakvel-spin: " + std::to_string(misspelt) +
                            " of 12 copies hold a misspelt word (--check on the article lists "
                            "them)\n");
  // The same through the draws of --min-difference.
  result = Run("--lang xx_SP --seed 3 --count 2 --min-difference 0.5 --force --out " + Path("out"),
               "The raod dog <walks~strolls>.");
  // The misspelt word stands outside the group, so both copies hold it whatever is drawn. --force
  // is needed because the first run left Article_1.txt and Article_2.txt in the folder.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "brakvel-spin: 2 of 2 copies hold a misspelt word (--check on the article lists "
            "them)\n");
  // Nothing said when every copy is spelt right.
  result = Run("--lang xx_SP --seed 3 --count 3 --force --out " + Path("out"), "The <dog~car>.");
  EXPECT_EQ(result.err, "");
}

TEST_F(SpinTool, StatsCountTheCopiesOfALargeArticleExactly) {
  std::string article;
  // Each group multiplies the number of copies by three, which makes 3^2000. That is far beyond
  // any built-in integer and beyond the range of a double, so only exact arithmetic on long
  // numbers gives the right digits.
  for (int i = 0; i < 2000; ++i) article += "word <one~two~three> ";
  Write(dir_ / "large.txt", article);
  const Result result = Run("--stats " + Path("large.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string head = "groups 2000\nnested 0\ndeepest 1\ncopies ";
  // The number is cut out by position, after this head and before the final line break, so both
  // have to be in place before the test goes on.
  ASSERT_EQ(result.out.substr(0, head.size()), head);
  ASSERT_EQ(result.out.back(), '\n');
  // 3^2000 has 955 digits, starting 17478...
  const std::string copies = result.out.substr(head.size(), result.out.size() - head.size() - 1);
  EXPECT_EQ(copies.size(), 955u);
  EXPECT_EQ(copies.substr(0, 5), "17478");
  // The last digits of the powers of 3 run 3, 9, 7, 1 and repeat, and 2000 is a multiple of 4. A
  // rounded result would most likely get this digit wrong.
  EXPECT_EQ(copies.back(), '1');  // 3^2000 ends in 1
}

// With a seed, copy k is the same whatever the number of copies asked for,
// and the copy printed on standard output is copy 1.
TEST_F(SpinTool, ASeedGivesTheSameCopyNumberWhateverTheCount) {
  std::string article;
  for (int i = 0; i < 12; ++i) article += "<a~b~c~d~e~f> ";
  Write(dir_ / "many.txt", article);
  fs::create_directories(dir_ / "ten");
  fs::create_directories(dir_ / "twenty");
  // The two runs use separate folders: in a shared one the second would find the names of the
  // first taken and write nothing.
  ASSERT_EQ(Run("--seed 99 --count 10 --out " + Path("ten") + " " + Path("many.txt")).status, 0);
  ASSERT_EQ(Run("--seed 99 --count 20 --out " + Path("twenty") + " " + Path("many.txt")).status, 0);
  // Shows that the copies really differ from one another. Without it, a program that wrote the
  // same text for every number would pass the comparison of the two folders.
  std::set<std::string> distinct;
  for (int k = 1; k <= 20; ++k) {
    const std::string name = "Article_" + std::to_string(k) + ".txt";
    const std::string copy = Read(dir_ / "twenty" / name);
    distinct.insert(copy);
    if (k <= 10) {
      EXPECT_EQ(Read(dir_ / "ten" / name), copy) << name;
    }
  }
  EXPECT_EQ(distinct.size(), 20u);  // 6^12 copies: twenty draws do not repeat
  // The copy on standard output ends where the article ends, while the file has a line break
  // added, so "\r\n" is appended before comparing.
  EXPECT_EQ(Run("--seed 99 " + Path("many.txt")).out + "\r\n",
            Read(dir_ / "ten" / "Article_1.txt"));
  EXPECT_NE(Run("--seed 100 " + Path("many.txt")).out + "\r\n",
            Read(dir_ / "ten" / "Article_1.txt"));
}

// Every character outside the groups comes out byte for byte; spans count
// characters.
TEST_F(SpinTool, KeepsEveryCharacterOfAUtf8Article) {
  const std::string before =
      "Caf\u00E9 \u201Cquoted\u201D \u2013 \u041F\u0440\u0438\u0432\u0435\u0442 ";
  // Holds a character beyond U+FFFF, an "e" with a separate combining accent that must not be
  // merged into one letter, and right-to-left text. The final "\r\n" must pass to standard output
  // unchanged.
  const std::string after =
      " \u0142\u00F3d\u017A, \U0001F600 e\u0301 \u4E2D\u6587 \u0645\u0631\u062D\u0628\u0627.\r\n";
  Write(dir_ / "unicode.txt",
        before + "<\u03C3\u03BF\u03C6\u03CC\u03C2~\u00DF\u00FC\u00DF>" + after);
  // The Greek option has 5 characters in 10 bytes and the German one 3 in 6, so lengths counted in
  // bytes would show in the spans. The set checks that both options are drawn and that nothing
  // around them changes.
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
  // The three bytes of the mark are gone and a line break is added. Both options are the same
  // letter, so the draw does not matter.
  EXPECT_EQ(Read(dir_ / "out" / "Article_1.txt"), "\u0416\u00E9\r\n");
}

TEST_F(SpinTool, ReadsWindows1252AndWritesItOnRequest) {
  // Old files are Windows-1252: read as such, written as UTF-8 by default.
  Write(dir_ / "old.txt", "caf\xE9 \x93<x~x>\x94");
  // The byte E9 followed by a space is not valid UTF-8, so the file is taken as Windows-1252,
  // where 93 and 94 are the curly quotation marks.
  Result result = Run(Path("old.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "caf\u00E9 \u201Cx\u201D");
  result = Run("--encoding windows-1252 " + Path("old.txt"));
  EXPECT_EQ(result.out, "caf\xE9 \x93x\x94");
  // The name of the encoding is accepted in another case too. Files get their final "\r\n" in this
  // encoding as well.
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
  // Copy 2 is looked for because Article_1.txt is already there from the run above. That the
  // message names the character and not the existing file shows that the encoding is checked
  // first.
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Article_2.txt"));
  result = Run("--encoding latin-9", "x");
  // Status 2 is for a wrong command line, with a pointer to the help; a run that fails on its
  // input or output gives 1.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "brakvel-spin: --encoding must be utf-8 or windows-1252, not 'latin-9' "
            "(see brakvel-spin --help)\n");
}

TEST_F(SpinTool, ReadsUtf16WithItsMarkAndWarnsOfBytesThatFitNoEncoding) {
  // "café <x~x>" in UTF-16, little-endian and big-endian, with the mark.
  const std::string little(
      "\xFF\xFE"
      "c\0a\0f\0\xE9\0 \0<\0x\0~\0x\0>\0",
      22);
  // The length is given because a zero byte would otherwise end the text: 2 bytes for the mark and
  // 2 for each of 10 characters make 22. The mark is a literal of its own, since in the
  // little-endian text the "c" after "\xFE" would be read as one more hexadecimal digit.
  const std::string big(
      "\xFE\xFF"
      "\0c\0a\0f\0\xE9\0 \0<\0x\0~\0x\0>",
      22);
  for (const std::string& bytes : {little, big}) {
    Write(dir_ / "wide.txt", bytes);
    const Result result = Run(Path("wide.txt"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "caf\u00E9 x");
    EXPECT_EQ(result.err, "");
  }
  // UTF-16 without its mark: read as the code page, with a warning.
  Write(dir_ / "unmarked.txt", std::string("h\0i\0\xE9\0", 6));
  Result result = Run(Path("unmarked.txt"));
  EXPECT_EQ(result.status, 0);
  // Each byte is read as one character, and the zero bytes stay. Only E9 grows, to two bytes of
  // UTF-8, so 6 bytes become 7. The doubt is reported as a warning and the status stays 0.
  EXPECT_EQ(result.out, std::string("h\0i\0\u00E9\0", 7));
  EXPECT_EQ(result.err, "brakvel-spin: warning: '" + (dir_ / "unmarked.txt").string() +
                            "' is probably not UTF-8, UTF-16 or Windows-1252 text; it was read as "
                            "Windows-1252, and some characters may be wrong\n");
  // After the mark and "x" comes DC00, the second half of a surrogate pair without its first half.
  // It stands for no character, so U+FFFD takes its place.
  result = Run("-", std::string("\xFF\xFEx\0\x00\xDC", 6));
  EXPECT_EQ(result.out, "x\uFFFD");
  EXPECT_EQ(result.err,
            "brakvel-spin: warning: standard input is probably not UTF-8, UTF-16 or Windows-1252 "
            "text; it was read as UTF-16, and some characters may be wrong\n");
}

TEST_F(SpinTool, WrongInputGetsAOneLineMessageAndAStatus) {
  // A folder with something in it takes the name of the second copy, so it can be neither replaced
  // by a file nor removed as an empty folder. This makes writing copy 2 fail after copy 1 has
  // succeeded.
  fs::create_directories(dir_ / "out" / "Article_2.txt" / "in-the-way");
  const std::string help = " (see brakvel-spin --help)\n";
  // The order of the cases matters. The run without --force expects Article_2.txt to be the first
  // name taken, so it must come before the run with --force, which leaves Article_1.txt behind.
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
      {"--out " + Path("article.txt") + " " + Path("article.txt"), 1,
       "brakvel-spin: cannot write to '" + (dir_ / "article.txt").string() + "': not a folder\n"},
      {"--count 2 --out " + Path("out") + " " + Path("article.txt"), 1,
       "brakvel-spin: '" + (dir_ / "out" / "Article_2.txt").string() +
           "' already exists; nothing was written (--force replaces earlier copies)\n"},
      {"--force --count 2 --out " + Path("out") + " " + Path("article.txt"), 1,
       "brakvel-spin: cannot write '" + (dir_ / "out" / "Article_2.txt").string() +
           "': Is a directory\n"},
      {"--style 7", 2, "brakvel-spin: --style must be a number from 0 to 4, not '7'" + help},
      {"--count many --out " + Path("out"), 2,
       "brakvel-spin: --count must be a whole number, not 'many'" + help},
      {"--count 3", 2, "brakvel-spin: --count above 1 needs --out DIR" + help},
      {"--verbose", 2, "brakvel-spin: unknown option '--verbose'" + help},
      {"--check --count 2", 2,
       "brakvel-spin: --count is for making copies; --check and --stats make none" + help},
      {"--stats " + Path("none.txt"), 1,
       "brakvel-spin: cannot read '" + (dir_ / "none.txt").string() +
           "': No such file or directory\n"},
      {"--force", 2, "brakvel-spin: --force goes with --out DIR" + help},
  };
  for (const Case& c : cases) {
    // The text on standard input is a valid article, so a case without a file can fail only
    // because of its options.
    const Result result = Run(c.args, "<a~b>");
    EXPECT_EQ(result.status, c.status) << c.args;
    EXPECT_EQ(result.err, c.err) << c.args;
    // Only the copy written before a failure is listed.
    const bool wroteOne = c.args.rfind("--force", 0) == 0 && c.status == 1;
    // Two cases start with --force, but the one without --out is refused with status 2 before
    // anything is written.
    EXPECT_EQ(result.out, wroteOne ? (dir_ / "out" / "Article_1.txt").string() + "\n" : "")
        << c.args;
  }
  // The copy before the failing one was written whole.
  EXPECT_TRUE(fs::exists(dir_ / "out" / "Article_1.txt"));
  // A failed write must leave no half-made file with this ending beside the copies.
  for (const auto& entry : fs::directory_iterator(dir_ / "out"))
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

TEST_F(SpinTool, OutMakesItsFolderAndReplacesEarlierCopiesOnlyWithForce) {
  // Neither level of this path exists yet, so the run has to create both.
  const fs::path folder = dir_ / "new" / "copies";
  const std::string out = "'" + folder.string() + "'";
  Result result = Run("--seed 1 --count 2 --out " + out + " " + Path("article.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, (folder / "Article_1.txt").string() + "\n" +
                            (folder / "Article_2.txt").string() + "\n");
  // Stands for work a user has done on a copy, which a later run must not lose unless --force is
  // given.
  Write(folder / "Article_2.txt", "my own edits");
  const std::string first = Read(folder / "Article_1.txt");

  // Earlier copies are in the way: the first is named, nothing is written.
  result = Run("--seed 2 --count 3 --out " + out + " " + Path("article.txt"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "brakvel-spin: '" + (folder / "Article_1.txt").string() +
                            "' already exists; nothing was written (--force replaces earlier "
                            "copies)\n");
  EXPECT_EQ(Read(folder / "Article_1.txt"), first);
  EXPECT_EQ(Read(folder / "Article_2.txt"), "my own edits");
  // This name was free, yet it was not written either: all the names are checked before the first
  // copy is saved, so a refused run leaves no mixture of old and new copies.
  EXPECT_FALSE(fs::exists(folder / "Article_3.txt"));

  // Another prefix is free; --force replaces.
  EXPECT_EQ(Run("--prefix B --out " + out + " " + Path("article.txt")).status, 0);
  result = Run("--force --seed 2 --count 3 --out " + out + " " + Path("article.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(Read(folder / "Article_2.txt"), "my own edits");
  EXPECT_TRUE(fs::exists(folder / "Article_3.txt"));
  // --force replaces only the names this run writes. The copy made under the other prefix stays.
  EXPECT_TRUE(fs::exists(folder / "B1.txt"));
}

TEST_F(SpinTool, HelpShowsEveryMarkerStyleWithAnExampleAndVersionTheCopyright) {
  for (const char* option : {"--help", "-h"}) {
    const Result help = Run(option);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the very start, so this tests what the text begins
    // with.
    EXPECT_EQ(help.out.rfind("Usage: brakvel-spin ", 0), 0u) << help.out;
    // The style lines are compared with their spacing and line break, so a change to the layout of
    // the table in the help has to be made here too.
    for (const char* line : {"  0  < ~ >    The <quick~fast> fox <jumps~leaps <over~across>>\n",
                             "  1  < - >    The <quick-fast> fox <jumps-leaps <over-across>>\n",
                             "  2  { | }    The {quick|fast} fox {jumps|leaps {over|across}}\n",
                             "  3  [ | ]    The [quick|fast] fox [jumps|leaps [over|across]]\n",
                             "  4  [ - ]    The [quick-fast] fox [jumps-leaps [over-across]]\n",
                             "  --force ", "  --out DIR ", "  --version "}) {
      EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
  }
  // Each example is an article of its style: it rewrites to one of its copies.
  const Result copy = Run("--style 3 --seed 4", "The [quick|fast] fox [jumps|leaps [over|across]]");
  // "jumps" ends its group, while "leaps" brings in the nested group with "over" or "across". That
  // makes 2 * (1 + 2) = 6 copies, and comparing only the beginning covers both endings of "leaps".
  EXPECT_TRUE(copy.out == "The quick fox jumps" || copy.out == "The fast fox jumps" ||
              copy.out.rfind("The quick fox leaps ", 0) == 0 ||
              copy.out.rfind("The fast fox leaps ", 0) == 0)
      << copy.out;

  const Result version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("brakvel-spin (Brakvel Article Rewriter) ", 0), 0u) << version.out;
  std::ifstream license(std::string(BRAKVEL_SOURCE_DIR) + "/LICENSE");
  std::string copyright;
  // The first line of LICENSE has to appear in the version text as a full line, so the two must be
  // changed together.
  std::getline(license, copyright);
  EXPECT_NE(version.out.find("\n" + copyright + "\n"), std::string::npos) << version.out;

  std::ifstream page(BRAKVEL_MAN_DIR "/brakvel-spin.1");
  ASSERT_TRUE(page) << "no manual page in " BRAKVEL_MAN_DIR;
  // The empty braces make a default iterator, which marks the end of the stream, so the whole page
  // is read.
  const std::string man(std::istreambuf_iterator<char>(page), {});
  for (const char* text : {"{quick|fast}", "[quick|fast]", "Marker styles"}) {
    EXPECT_NE(man.find(text), std::string::npos) << text;
  }
}

// Eight groups of three options: enough copies that 10 can differ by 0.3.
const char* const kWeather =
    "<The weather~Today's sky~The forecast> <was~looked~seemed> <bright~sunny~clear> and "
    "<warm~mild~pleasant>.\n<We~My friends and I~The whole family> <walked~strolled~wandered> "
    "<to~towards~down to> the <river~lake~harbour>.";

TEST_F(SpinTool, CopiesDifferByTheMinimumReproducibly) {
  Write(dir_ / "weather.txt", kWeather);
  // "harbour" is British: the spelling report (tested on its own) is left out.
  const std::string args = "--lang none --seed 3 --count 10 --min-difference 0.3 --report ";
  const Result result = Run(args + "--out " + Path("out") + " " + Path("weather.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Kept in file order, so copy k is copies[k - 1]. Both the differences and the later comparison
  // use these texts as they are in the files, final line break included.
  std::vector<std::string> copies;
  for (int k = 1; k <= 10; ++k)
    copies.push_back(Read(dir_ / "out" / ("Article_" + std::to_string(k) + ".txt")));
  double smallest = 1.0, total = 0.0;
  std::pair<int, int> closest;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < i; ++j) {
      const double d = spin::CopyDifference(copies[i], copies[j]);
      EXPECT_GE(d, 0.3) << copies[i] << "\n" << copies[j];
      // The strict comparison keeps the first pair found when several are equally close, in the
      // order 1 and 2, 1 and 3, 2 and 3. The report has to settle ties the same way to match, and
      // it names the lower number first.
      if (d < smallest) smallest = d, closest = {j + 1, i + 1};
      total += d;
    }
  }
  char expected[200];
  // Ten copies make 10 * 9 / 2 = 45 pairs, the divisor of the mean. Both numbers are rounded to
  // four places, as in the report.
  std::snprintf(expected, sizeof expected,
                "copies 10\nsmallest difference %.4f\nmean difference %.4f\n"
                "most similar copies %d and %d\n",
                smallest, total / 45, closest.first, closest.second);
  EXPECT_EQ(result.out, CopyListIn(dir_ / "out", 1, 10) + expected);

  fs::create_directories(dir_ / "again");
  // The same arguments with another folder. Copies rejected for being too similar must also be
  // drawn again in the same way, or the files would differ.
  ASSERT_EQ(Run(args + "--out " + Path("again") + " " + Path("weather.txt")).status, 0);
  for (int k = 1; k <= 10; ++k) {
    const std::string name = "Article_" + std::to_string(k) + ".txt";
    EXPECT_EQ(Read(dir_ / "again" / name), copies[k - 1]) << name;
  }
  // A copy that meets the minimum at once is the plain copy of the same seed.
  const Result plain = Run("--seed 3 " + Path("weather.txt"));
  // Without --out there is one copy and nothing for it to differ from, so even a minimum of 0.9
  // changes nothing.
  const Result first = Run("--seed 3 --min-difference 0.9 " + Path("weather.txt"));
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, plain.out);
}

TEST_F(SpinTool, GivesUpWithStatus3AndKeepsTheCopiesMade) {
  // Two copies exist and they share no wording: the third cannot be made.
  const Result result = Run("--seed 1 --count 3 --min-difference 0.5 --out " + Path("out"),
                            "<alpha beta gamma delta~one two three four>");
  // Status 3 is kept for too few copies, apart from 1 for a failed run and 2 for a wrong command
  // line, so a script can tell that the copies listed are usable.
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "made 2 of 3 copies differing by at least 0.5\n");
  EXPECT_EQ(result.out, CopyListIn(dir_ / "out", 1, 2));
  const std::set<std::string> made = {Read(dir_ / "out" / "Article_1.txt"),
                                      Read(dir_ / "out" / "Article_2.txt")};
  // Either text may be drawn first, so the two files are compared as a set.
  EXPECT_EQ(made, (std::set<std::string>{"alpha beta gamma delta\r\n", "one two three four\r\n"}));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Article_3.txt"));

  // A text without groups has a single copy, so the second can never differ. With one copy there
  // are no pairs, and the report says so in place of a smallest and a mean difference.
  const Result reported =
      Run("--count 3 --min-difference 0.5 --report --out " + Path("plain"), "plain words only");
  EXPECT_EQ(reported.status, 3);
  EXPECT_EQ(reported.out, CopyListIn(dir_ / "plain", 1, 1) + "copies 1\nno pairs to compare\n");
  EXPECT_EQ(reported.err, "made 1 of 3 copies differing by at least 0.5\n");
}

TEST_F(SpinTool, AutoSpinWrapsWordsFromTheThesaurusFile) {
  const std::string thesaurus = (dir_ / "t.tdb").string();
  // Synonyms stand one to a line. The entries cover special cases: "happy" has four, one more than
  // the default limit; "dog" lists itself, which must not give the option twice; and "wal~k" holds
  // the separator of style 0, so it would split into two options and is left out. "there" stays as
  // it is in the results although it has an entry.
  talcdb::testing::WriteThesaurus(thesaurus, {{"happy", "glad\r\nmerry\r\ncheerful\r\njoyful"},
                                              {"dog", "hound\r\ndog\r\npooch"},
                                              {"walk", "stroll\r\nwal~k"},
                                              {"river", "stream"},
                                              {"there", "thither"},
                                              {"walking", "strolling"}});
  // The line is one phrase and matches whatever the capitals, so "happy river" is left alone while
  // "Happy" at the start of the article still gets a group. The blank line protects nothing.
  Write(dir_ / "protect.txt", "Happy River\r\n\r\n");
  const std::string article =
      "Happy dog there. We walk by the happy river with Rex <dog~cat>, walking 2 dogs.\n";
  // A synonym takes the capital of the word it stands for, so "Happy" gives "Glad". In style 0 the
  // writer's own <dog~cat> is already a group and is kept; in style 2 the same characters are
  // text, so the "dog" inside gets a group of its own.
  struct Case {
    std::string args;
    std::string out;
  } const cases[] = {
      {"",
       "<Happy~Glad~Merry~Cheerful> <dog~hound~pooch> there. We <walk~stroll> by the "
       "happy river with Rex <dog~cat>, <walking~strolling> 2 dogs.\n"},
      {"--max-synonyms 1 --style 2",
       "{Happy|Glad} {dog|hound} there. We {walk|stroll} by the {happy|glad} {river|stream} "
       "with Rex <{dog|hound}~cat>, {walking|strolling} 2 dogs.\n"},  // "<~>" is text in style 2
  };
  for (const Case& c : cases) {
    // Only the first case uses the protect file. The second shows "happy" and "river" getting
    // groups when nothing protects them.
    const std::string protect = c.args.empty() ? " --protect " + Path("protect.txt") : "";
    const Result result = Run("--auto " + Path("t.tdb") + protect + " " + c.args, article);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out) << c.args;
    EXPECT_EQ(result.err, "");
  }
  const Result missing = Run("--auto " + Path("none.tdb"), article);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err, "");

  // A --protect file that is not there, or is a folder, is named for what it is.
  const Result noProtect =
      Run("--auto " + Path("t.tdb") + " --protect " + Path("none.txt"), article);
  EXPECT_EQ(noProtect.status, 1);
  EXPECT_EQ(noProtect.out, "");
  EXPECT_EQ(noProtect.err, "brakvel-spin: cannot read '" + (dir_ / "none.txt").string() +
                               "': No such file or directory\n");
  // Joining an empty name adds a slash to the folder's path, so the expected message below is
  // built the same way.
  const Result folderProtect = Run("--auto " + Path("t.tdb") + " --protect " + Path(""), article);
  EXPECT_EQ(folderProtect.status, 1);
  EXPECT_EQ(folderProtect.err,
            "brakvel-spin: cannot read '" + (dir_ / "").string() + "': Is a directory\n");
}

TEST_F(SpinTool, FindsThesauriByNameInTheUsersDataFolderAndListsThem) {
  const fs::path folder = dir_ / "data" / "brakvel-rewriter" / "thesauri";
  fs::create_directories(folder);
  talcdb::testing::WriteThesaurus((folder / "xx_XX.tdb").string(),
                                  {{"happy", "glad"}, {"dog", "hound"}});
  const std::string env = "XDG_DATA_HOME=" + Path("data") + " ";
  // A thesaurus is found by its full name, by its file name, or by its language alone, which is
  // "xx" for xx_XX.
  for (const char* name : {"xx_XX", "xx_XX.tdb", "xx"}) {
    const Result result = Run(env + "'" + BRAKVEL_SPIN_EXE + "' --auto " + name, "happy dog\n",
                              /*whole_command=*/true);
    EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    EXPECT_EQ(result.out, "<happy~glad> <dog~hound>\n") << name;
  }
  const Result unknown =
      Run(env + "'" + BRAKVEL_SPIN_EXE + "' --auto yy_YY", "happy\n", /*whole_command=*/true);
  EXPECT_EQ(unknown.status, 1);
  // The message has to name what was asked for, a folder that was searched and the option that
  // lists what there is. Only these parts are checked, so the rest can be reworded.
  EXPECT_NE(unknown.err.find("no thesaurus 'yy_YY'"), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find((folder).string()), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("--list-thesauri"), std::string::npos) << unknown.err;

  const Result list =
      Run(env + "'" + BRAKVEL_SPIN_EXE + "' --list-thesauri", "", /*whole_command=*/true);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("HEADWORDS"), std::string::npos) << list.out;
  // A file without an "about" table has no licence to tell.
  EXPECT_NE(list.out.find("xx_XX"), std::string::npos) << list.out;
  // The thesaurus has two headwords, "happy" and "dog"; the dash fills the place of the licence.
  EXPECT_NE(list.out.find(" 2  -"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find((folder / "xx_XX.tdb").string()), std::string::npos) << list.out;

  // With its only file gone, the test's data folder has nothing to list. That gives status 1, but
  // the explanation goes to standard output, where the list would have been.
  fs::remove(folder / "xx_XX.tdb");
  const Result none =
      Run(env + "'" + BRAKVEL_SPIN_EXE + "' --list-thesauri", "", /*whole_command=*/true);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("no thesauri"), std::string::npos) << none.out;
}

}  // namespace
