/*
 * Hands ParseSpinOptions lists of words, as a shell would have split them, and compares fields of
 * the returned SpinOptions or the exact text of the UsageError thrown. One test goes through
 * accepted command lines, one through a table of rejected ones, and one through single words whose
 * reading is easy to get wrong. Only the parser runs, so article.txt, t.tdb and the other names
 * need not exist. Each call builds its own options and the tests share no state, so they can run
 * in any order.
 */
#include "tools/brakvel-spin/spin_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spin_tool {
namespace {

using Args = std::vector<std::string>;

TEST(SpinOptions, ReadsEveryOption) {
  // An empty command line is valid and means one copy of standard input. The object is kept for
  // the whole test, so later blocks can check that the options they set were off or empty before.
  const SpinOptions defaults = ParseSpinOptions({});
  EXPECT_EQ(defaults.style, 0);
  EXPECT_FALSE(defaults.seed);
  EXPECT_EQ(defaults.count, 1);
  EXPECT_FALSE(defaults.outDir);
  EXPECT_EQ(defaults.prefix, "Article_");
  EXPECT_FALSE(defaults.spans);
  EXPECT_EQ(defaults.input, "-");

  // The seed is 2^64 - 1, the largest value std::uint64_t holds, so a parser that went through a
  // signed type or a double would fail here. "007" is read as decimal 7, and "--prefix=" gives an
  // empty prefix instead of the default.
  const SpinOptions all =
      ParseSpinOptions({"--style", "4", "--seed=18446744073709551615", "--count", "007", "--out",
                        "dir", "--prefix=", "article.txt"});
  EXPECT_EQ(all.style, 4);
  EXPECT_EQ(all.seed, 18446744073709551615ull);
  EXPECT_EQ(all.count, 7);
  EXPECT_EQ(all.outDir, "dir");
  EXPECT_EQ(all.prefix, "");
  EXPECT_EQ(all.input, "article.txt");

  EXPECT_TRUE(ParseSpinOptions({"--spans", "-"}).spans);
  // Only a count above 1 needs --out, so 0 and 1 are accepted without a folder.
  EXPECT_EQ(ParseSpinOptions({"--count", "0"}).count, 0);
  EXPECT_EQ(ParseSpinOptions({"--count", "1", "x"}).count, 1);
  EXPECT_TRUE(ParseSpinOptions({"--help"}).help);

  // --check and --stats may be given together, and --style goes with both because it decides which
  // markers are counted.
  const SpinOptions both = ParseSpinOptions({"--stats", "--style=3", "--check", "a.txt"});
  EXPECT_TRUE(both.check);
  EXPECT_TRUE(both.stats);
  EXPECT_EQ(both.style, 3);
  EXPECT_EQ(both.input, "a.txt");
  EXPECT_FALSE(defaults.check || defaults.stats);

  EXPECT_FALSE(defaults.minDifference || defaults.report);
  const SpinOptions distinct =
      ParseSpinOptions({"--count=5", "--out", "d", "--min-difference", "0.30", "--report"});
  // Exact comparison of doubles works here: "0.30" and the literal 0.3 are rounded to the same
  // nearest double. The number has lost the final zero, which is why the text is kept beside it.
  EXPECT_EQ(distinct.minDifference, 0.3);
  EXPECT_EQ(distinct.minDifferenceText, "0.30");
  EXPECT_TRUE(distinct.report);
  EXPECT_FALSE(defaults.autoThesaurus);
  EXPECT_EQ(defaults.maxSynonyms, 3);
  // --protect may be repeated and its files are kept in the order given.
  const SpinOptions autoSpin = ParseSpinOptions({"--auto", "t.tdb", "--max-synonyms=2", "--protect",
                                                 "a", "--protect", "b", "--style", "1", "x"});
  EXPECT_EQ(autoSpin.autoThesaurus, "t.tdb");
  EXPECT_EQ(autoSpin.maxSynonyms, 2);
  EXPECT_EQ(autoSpin.protectFiles, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(autoSpin.style, 1);
  EXPECT_FALSE(autoSpin.model);
  EXPECT_EQ(autoSpin.quality, "balanced");
  const SpinOptions ranked = ParseSpinOptions(
      {"--auto", "t.tdb", "--model", "distilbert/distilbert-base-uncased", "--quality", "strict"});
  EXPECT_EQ(ranked.model, "distilbert/distilbert-base-uncased");
  EXPECT_EQ(ranked.quality, "strict");
  EXPECT_FALSE(autoSpin.offensive);
  EXPECT_TRUE(ParseSpinOptions({"--auto", "t.tdb", "--offensive"}).offensive);
  // Both ends of the range are allowed. EXPECT_TRUE asks whether the optional holds a value, not
  // what the value is, so "0" passes too.
  for (const char* edge : {"0", "1", "1.0", ".5"}) {
    EXPECT_TRUE(ParseSpinOptions({"--min-difference", edge}).minDifference) << edge;
  }
}

TEST(SpinOptions, RejectsWrongCommandLines) {
  // Messages are compared whole, so a change of wording in the parser has to be made here as well.
  // A number too large for its type gets the same message as a word: 99999999999 does not fit the
  // int count and is reported as not a whole number. The prefix is checked even when no --out is
  // given.
  struct Case {
    Args args;
    std::string message;
  } cases[] = {
      {{"--style", "5"}, "--style must be a number from 0 to 4, not '5'"},
      {{"--style", "-1"}, "--style must be a number from 0 to 4, not '-1'"},
      {{"--style=two"}, "--style must be a number from 0 to 4, not 'two'"},
      {{"--style"}, "--style needs a value"},
      {{"--count", "abc", "--out", "d"}, "--count must be a whole number, not 'abc'"},
      {{"--count", "+3"}, "--count must be a whole number, not '+3'"},
      {{"--count", "99999999999", "--out", "d"},
       "--count must be a whole number, not '99999999999'"},
      {{"--count", "2"}, "--count above 1 needs --out DIR"},
      {{"--seed", "1.5"}, "--seed must be a whole number, not '1.5'"},
      {{"--out", ""}, "--out needs a folder"},
      {{"--out", "d", "--spans"}, "--spans goes with the copy on standard output, not with --out"},
      {{"--colour"}, "unknown option '--colour'"},
      {{"--spans=yes"}, "unknown option '--spans=yes'"},
      {{"a.txt", "b.txt"}, "only one article can be given, not 'b.txt' too"},
      {{"--check", "--seed", "1"}, "--seed is for making copies; --check and --stats make none"},
      {{"--stats", "--out=d"}, "--out is for making copies; --check and --stats make none"},
      {{"--prefix", "P", "--check"},
       "--prefix is for making copies; --check and --stats make none"},
      {{"--stats", "--spans"}, "--spans is for making copies; --check and --stats make none"},
      {{"--check=yes"}, "unknown option '--check=yes'"},
      {{"--prefix", "../x_", "--out", "d"},
       "--prefix is the start of a file name, without '/' or '..', not '../x_'"},
      {{"--prefix=sub/x_"},
       "--prefix is the start of a file name, without '/' or '..', not 'sub/x_'"},
      {{"--prefix", "/tmp/x"},
       "--prefix is the start of a file name, without '/' or '..', not '/tmp/x'"},
      {{"--prefix", "x..y"},
       "--prefix is the start of a file name, without '/' or '..', not 'x..y'"},
      {{"--min-difference", "1.01"}, "--min-difference must be a number from 0 to 1, not '1.01'"},
      {{"--min-difference=-0"}, "--min-difference must be a number from 0 to 1, not '-0'"},
      {{"--min-difference", "nan"}, "--min-difference must be a number from 0 to 1, not 'nan'"},
      {{"--min-difference", "30%"}, "--min-difference must be a number from 0 to 1, not '30%'"},
      {{"--min-difference", ""}, "--min-difference must be a number from 0 to 1, not ''"},
      {{"--min-difference"}, "--min-difference needs a value"},
      {{"--report=yes"}, "unknown option '--report=yes'"},
      {{"--auto", ""}, "--auto needs a thesaurus file or name"},
      {{"--auto", "t", "--max-synonyms", "0"},
       "--max-synonyms must be a whole number from 1, not '0'"},
      {{"--auto", "t", "--protect", "-"},
       "--protect needs a file (the article may be standard input)"},
      {{"--auto", "t", "--seed", "1"}, "--seed does not go with --auto, which makes no copies"},
      {{"--auto", "t", "--stats"}, "--stats does not go with --auto, which makes no copies"},
      {{"--max-synonyms", "2"}, "--max-synonyms needs --auto"},
      {{"--protect", "p.txt"}, "--protect needs --auto"},
      {{"--model", "m"}, "--model needs --auto"},
      {{"--quality", "strict"}, "--quality needs --auto"},
      {{"--auto", "t", "--model", ""}, "--model needs a model folder or a model's name"},
      {{"--auto", "t", "--model", "m", "--quality", "bold"},
       "--quality must be strict, balanced or adventurous, not 'bold'"},
      {{"--offensive"}, "--offensive needs --auto"},
      {{"--check", "--report"}, "--report is for making copies; --check and --stats make none"},
      {{"--stats", "--min-difference", "0.5"},
       "--min-difference is for making copies; --check and --stats make none"},
      {{"--spans", "--report"},
       "--spans goes with plain copies, not with --min-difference or --report"},
  };
  for (const Case& c : cases) {
    try {
      ParseSpinOptions(c.args);
      // Reached only when the parser accepts the words. An exception of another type is not caught
      // below and fails the test through GoogleTest.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// Where a command-line library would read the words otherwise: each option
// takes one word, an empty value after "=" is empty, flags take no value.
TEST(SpinOptions, ReadsWordsByTheToolsRules) {
  // The second word after --protect is not a second file: "b" becomes the article.
  const SpinOptions protect = ParseSpinOptions({"--auto", "t", "--protect", "a", "b"});
  EXPECT_EQ(protect.protectFiles, (std::vector<std::string>{"a"}));
  EXPECT_EQ(protect.input, "b");
  const SpinOptions prefix = ParseSpinOptions({"--prefix=", "--out", "d", "x"});
  EXPECT_EQ(prefix.prefix, "");
  EXPECT_EQ(prefix.input, "x");
  // An option that needs a value takes the next word even when it starts with a dash, so "-h" is
  // the prefix here and help stays off.
  EXPECT_EQ(ParseSpinOptions({"--prefix", "-h"}).prefix, "-h");
  EXPECT_FALSE(ParseSpinOptions({"--prefix", "-h"}).help);
  // Short options are not bundled, so "-hx" is not read as -h and -x, and "--" does not end the
  // options. A flag refuses "=" even with nothing after it. The message quotes the whole word,
  // which is why each list holds just one.
  for (const Args& args : {Args{"--force="}, Args{"--spans=true"}, Args{"-hx"}, Args{"--"}}) {
    try {
      ParseSpinOptions(args);
      ADD_FAILURE() << "accepted " << args[0];
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), "unknown option '" + args[0] + "'");
    }
  }
}

}  // namespace
}  // namespace spin_tool
