// The shell's promises, end to end: output that cannot be written is an
// error, each command takes its own options only, "--" ends the options,
// "-" reads standard input, and the exit status tells found (0), not found
// (1), a wrong command line (2) and an error (3) apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/talcdb/arguments.h"
#include "tools/talcdb/help_text.h"
#include "tools/talcdb/tool_run_fixture.h"

namespace {

class ShellToolTest : public TalcdbRunTest {
 protected:
  void SetUp() override {
    TalcdbRunTest::SetUp();
    db_ = Path("th.tdb");
    const std::string schema =
        "table table\nfield words String 40\nfield synonyms Memo\nfield n Float\n"
        "index index words\n";
    ASSERT_EQ(Run("create " + db_ + " " + Write("schema", schema)).status, 0);
    ASSERT_EQ(Run("import " + db_ + " table " +
                  Write("rows.tsv", "happy\tglad\\r\\nmerry\t4.5\n-dash\tminus\t-1\n"))
                  .status,
              0);
  }
  // Runs the program with standard input from the file and standard
  // output to the file out (or /dev/full).
  TRun RunWith(const std::string& arguments, const std::string& input,
               const std::string& out) const {
    const int status = std::system((std::string(TALCDB_EXE) + " " + arguments + " >" + out + " 2>" +
                                    Path("err") + " <" + input)
                                       .c_str());
    TRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = out == "/dev/full" ? "" : Read(out);
    run.err = Read(Path("err"));
    return run;
  }
  std::string db_;
};

TEST_F(ShellToolTest, OutputThatCannotBeWrittenIsAnError) {
  for (const std::string& command :
       {"dump " + db_ + " table", "lookup " + db_ + " happy", "filter " + db_ + " table \"n > 1\"",
        "find " + db_ + " table words happy", "info " + db_, std::string("help"),
        std::string("--version")}) {
    const TRun r = RunWith(command, "/dev/null", "/dev/full");
    EXPECT_EQ(r.status, 3) << command;
    EXPECT_EQ(r.err, "talcdb: cannot write the output: No space left on device\n") << command;
  }
}

TEST_F(ShellToolTest, EachCommandTakesItsOwnOptionsOnly) {
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"info DB --repair", "--repair is not an option of info (only of check)"},
      {"info DB --legacy", "--legacy is not an option of info (only of import-mythes)"},
      {"dump DB table --ci", "--ci is not an option of dump (only of find, filter)"},
      {"lookup DB happy --where=x", "--where is not an option of lookup (only of delete, update)"},
      {"check DB --password-file", "--password-file needs a value"},
      {"info DB --frobnicate", "unknown option '--frobnicate'"},
      {"dump DB table --senses", "--senses is not an option of dump (only of lookup)"},
      {"recover DB x --where y", "--where is not an option of recover (only of delete, update)"},
      {"lookup DB --batch words --senses",
       "usage: talcdb lookup FILE --batch WORDLIST [--nearest] [--exclusive] [--password-file F]"},
      {"--index index dump DB table", "'--index' stands before the command; options follow it"},
      {"dump DB", "usage: talcdb dump FILE TABLE [--index NAME] [--header] [--password-file F]"},
  };
  for (const auto& c : cases) {
    std::string arguments = c.arguments;
    arguments.replace(arguments.find("DB"), 2, db_);
    const TRun r = Run(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "talcdb: " + c.message) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
  }
}

// The usage line of each command in the help names exactly the options
// the command takes.
TEST_F(ShellToolTest, TheHelpNamesEachCommandsOptions) {
  for (const talcdb::tool::TCommandOptions& command : talcdb::tool::CommandOptions()) {
    if (std::string(command.command) == "help") continue;
    std::string usage;
    for (const talcdb::tool::TCommandHelp& help : talcdb::tool::CommandHelps()) {
      if (command.command == std::string(help.name)) usage = help.usage;
    }
    ASSERT_FALSE(usage.empty()) << command.command;
    for (const talcdb::tool::TCommandOption& option : command.options) {
      EXPECT_NE(usage.find(option.name), std::string::npos)
          << command.command << " " << option.name;
    }
    // And every option the usage names is one of the command's.
    for (std::size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at)) {
      const std::size_t end = usage.find_first_of(" ]\n", at);
      const std::string name = usage.substr(at, end - at);
      bool owned = false;
      for (const talcdb::tool::TCommandOption& option : command.options)
        owned |= name == option.name;
      EXPECT_TRUE(owned) << command.command << " " << name;
      at = end;
    }
  }
}

TEST_F(ShellToolTest, DashDashEndsTheOptionsAndDashIsStandardInput) {
  // A word that looks like an option is a value after "--".
  TRun r = Run("find " + db_ + " table words -- -dash");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "-dash\tminus\t-1\n");
  r = Run("lookup " + db_ + " -- --happy");
  EXPECT_EQ(r.status, 1) << r.err;
  r = Run("lookup -- " + db_ + " happy");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "happy\nglad , merry\n");

  // create, import and lookup --batch read standard input for "-".
  r = RunWith("create " + Path("in.tdb") + " -", Write("in.schema", "table t\nfield a Integer\n"),
              Path("out"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created " + Path("in.tdb") + " with 1 table\n");
  r = RunWith("import " + db_ + " table -", Write("more.tsv", "sad\tblue\t0.25\n"), Path("out"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "imported 1 record into table\n");
  r = RunWith("lookup " + db_ + " --batch -", Write("words", "sad\nnone\nhappy\n"), Path("out"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sad\tsad\tblue\nnone\t\t\nhappy\thappy\tglad , merry\n");
  r = RunWith("lookup " + db_ + " --batch -", Write("none", "nothing\nnone\n"), Path("out"));
  EXPECT_EQ(r.status, 1);
  // A folder is no word list: an error, not an empty list.
  r = Run("lookup " + db_ + " --batch " + dir_);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "talcdb: cannot read the word list '" + dir_ + "'\n");
}

// import-mythes reads its thesaurus from standard input for "-"; with no
// file name to tell the language, the collation is NAME's or the root one.
TEST_F(ShellToolTest, ImportMythesReadsStandardInput) {
  const std::string dat =
      Write("th_de_DE.dat", "UTF-8\nglad|1\n(adj)|happy|merry\nÄpfel|1\n(noun)|Obst\n");
  const std::string root = Path("root.tdb");
  TRun r = RunWith("import-mythes " + root + " -", dat, Path("out"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "imported 2 headwords into " + root + " (UTF-8, collation root)\n");
  EXPECT_EQ(Run("lookup " + root + " glad").out, "glad\nhappy , merry\n");
  const std::string de = Path("de.tdb");
  r = RunWith("import-mythes " + de + " - --collation de_DE", dat, Path("out"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "imported 2 headwords into " + de + " (UTF-8, collation de_DE)\n");
  EXPECT_EQ(Run("dump " + de + " table --index index").out,
            "Äpfel\tObst\nglad\thappy\\r\\nmerry\n");
  EXPECT_EQ(Run("check " + de).status, 0);

  // Empty input, a folder or a damaged thesaurus make no file.
  const struct {
    std::string dat, input, message;
  } failures[] = {
      {"-", "/dev/null", "talcdb: DAT line 1: "},
      {dir_, "/dev/null", "talcdb: cannot read the thesaurus '" + dir_ + "'\n"},
      {"-", Write("bad.dat", "UTF-8\nglad|2\n(adj)|happy\n"), "talcdb: DAT line "},
  };
  for (const auto& failure : failures) {
    const std::string db = Path("failed.tdb");
    r = RunWith("import-mythes " + db + " " + failure.dat, failure.input, Path("out"));
    EXPECT_EQ(r.status, 3) << failure.dat << " " << failure.input;
    EXPECT_EQ(r.err.rfind(failure.message, 0), 0U) << r.err;
    EXPECT_FALSE(std::filesystem::exists(db)) << failure.dat << " " << failure.input;
  }
}

// find takes every value as dump prints it, and finds the record that
// holds it through the engine's search, whatever the field's type.
TEST_F(ShellToolTest, FindTakesEveryTypesTextForm) {
  const std::string db = Path("types.tdb");
  ASSERT_EQ(Run("create " + db + " " +
                Write("types",
                      "table p\nfield name String 10\nfield born Date\n"
                      "field seen DateTime\nfield ok Boolean\nfield at Time\n"
                      "field n Float\nfield big Largeint\n"))
                .status,
            0);
  const std::string ann = "Ann\t1990-05-01\t2024-01-02 03:04:05.678\tTrue\t10:30:00.000\t4.5\t-7\n";
  const std::string bob = "Bob\t1991-06-02\t\tFalse\t00:00:00.001\t-1\t9000000000\n";
  ASSERT_EQ(Run("import " + db + " p " + Write("p.tsv", ann + bob)).status, 0);
  const struct {
    std::string fields, values;
    int status;
    std::string out;
  } cases[] = {
      {"born", "1990-05-01", 0, ann},
      {"born", "1990-05-02", 1, ""},
      {"seen", "2024-01-02 03:04:05.678", 0, ann},
      {"seen", "2024-01-02 03:04:05.679", 1, ""},
      {"seen", "", 0, bob},  // never set, printed empty
      {"ok", "True", 0, ann},
      {"ok", "False", 0, bob},
      {"at", "00:00:00.001", 0, bob},
      {"n", "-1", 0, bob},
      {"big", "9000000000", 0, bob},
      {"born;ok", "1991-06-02;False", 0, bob},
      {"born;ok", "1991-06-02;True", 1, ""},
      {"born", "1990-02-30", 3, ""},  // no date
      {"ok", "yes", 3, ""},
  };
  for (const auto& c : cases) {
    const TRun r = Run("find " + db + " p '" + c.fields + "' '" + c.values + "'");
    EXPECT_EQ(r.status, c.status) << c.fields << " " << c.values << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.fields << " " << c.values;
  }
}

// reindex counts the indexes whose order it changed, not those it looked
// at, and takes any spelling of an ICU locale name.
TEST_F(ShellToolTest, ReindexCountsWhatItChangesAndTakesAnyLocaleName) {
  const std::string db = Path("order.tdb");
  ASSERT_EQ(Run("create " + db + " " +
                Write("order",
                      "table table\nfield words String 40\nfield synonyms Memo\n"
                      "index index words\nindex ci words caseinsensitive\n"))
                .status,
            0);
  ASSERT_EQ(
      Run("import " + db + " table " + Write("o.tsv", "b\tx\nA\ty\n\xC3\xA5\tq\nz\tw\n")).status,
      0);
  const std::string done = db + ": 2 indexes of 1 table in the order of collation ";
  const struct {
    std::string collation;
    std::string out;
  } steps[] = {
      {"", done + "'root', 0 of them reordered\n"},        // imported in order
      {"da_dk", done + "'da_DK', 2 of them reordered\n"},  // "\xC3\xA5" after "z"
      {"", done + "'da_DK', 0 of them reordered\n"},
      {"da-DK", done + "'da_DK', 0 of them reordered\n"},
      {"en-US", done + "'en_US', 2 of them reordered\n"},
  };
  for (const auto& step : steps) {
    const TRun r =
        Run("reindex " + db + (step.collation.empty() ? "" : " --collation " + step.collation));
    EXPECT_EQ(r.status, 0) << step.collation << ": " << r.err;
    EXPECT_EQ(r.out, step.out) << step.collation;
  }
  EXPECT_NE(Run("info " + db).out.find("\ncollation en_US\n"), std::string::npos);
  const std::string before = Read(db);
  for (const char* name : {"xx_NOPE", "english", "en_ZZ"}) {
    const TRun r = Run("reindex " + db + " --collation " + name);
    EXPECT_EQ(r.status, 3) << name;
    EXPECT_EQ(r.err, std::string("talcdb: unknown collation '") + name +
                         "' (an ICU locale name such as root or de_DE)\n");
  }
  EXPECT_EQ(Read(db), before);
  EXPECT_EQ(Run("check " + db).status, 0);
}

// Numbers in filters are written with '.' under a locale whose decimal
// separator is ',' too; the locale is built for the test, which is skipped
// where the system cannot build it.
TEST_F(ShellToolTest, TheLocaleNeverChangesAFiltersNumbers) {
  const std::string locales = Path("locales");
  const std::string build = "mkdir -p " + locales + " && localedef -i de_DE -f UTF-8 " + locales +
                            "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8";
  setenv("LOCPATH", locales.c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // glibc keeps the list of LOCPATH's folders for the life of the process;
  // a leak checker (the sanitizer build) is told so.
  const std::string suppressions = Write("lsan", "leak:__argz_add_sep\n");
  setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
  const TRun filtered = Run("filter " + db_ + " table \"n > 4.25 AND n < 4.75\"");
  const TRun where = Run("update " + db_ + " table --where \"n = 4.5\" SET n=5.5");
  const TRun dumped = Run("dump " + db_ + " table");
  const TRun comma = Run("filter " + db_ + " table \"n IN (4,5)\"");
  unsetenv("LC_ALL");
  unsetenv("LOCPATH");
  unsetenv("LSAN_OPTIONS");
  EXPECT_EQ(filtered.status, 0) << filtered.err;
  EXPECT_EQ(filtered.out, "happy\tglad\\r\\nmerry\t4.5\n");
  EXPECT_EQ(where.status, 0) << where.err;
  EXPECT_EQ(dumped.out, "happy\tglad\\r\\nmerry\t5.5\n-dash\tminus\t-1\n");
  // ',' only ever separates values.
  EXPECT_EQ(comma.status, 1) << comma.err;
}

TEST_F(ShellToolTest, TheExitStatusTellsFoundFromNotFoundFromErrors) {
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"lookup DB happy", 0},
      {"lookup DB sorrow", 1},
      {"find DB table words happy", 0},
      {"find DB table words sorrow", 1},
      {"filter DB table \"n > 4\"", 0},
      {"filter DB table \"n > 5\"", 1},
      {"delete DB table words sorrow", 1},
      {"update DB table words sorrow SET n=1", 1},
      {"lookup " + Path("missing.tdb") + " happy", 3},
      {"find DB nosuch words happy", 3},
      {"lookup DB", 2},
      {"frobnicate", 2},
  };
  for (const auto& c : cases) {
    std::string arguments = c.arguments;
    if (arguments.find("DB") != std::string::npos) arguments.replace(arguments.find("DB"), 2, db_);
    EXPECT_EQ(Run(arguments).status, c.status) << arguments;
  }
}

}  // namespace
