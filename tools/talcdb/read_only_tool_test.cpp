// The tool on a thesaurus its user cannot write, as an installed one is:
// without a journal every reader works and leaves no trace; with the hot
// journal of a writer that stopped, every reader refuses the file rather
// than read the half-done write, until someone with write access opens it
// and the write is rolled back.
//
// The tests run as root, who may write every file: there the program runs
// as "nobody" (setpriv), in a folder and on files only root may write.
// Another user runs it on files and a folder without write permission.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "talcdb/format/file_io.h"
#include "tools/talcdb/tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;

class ReadOnlyToolTest : public TalcdbRunTest {
 protected:
  void SetUp() override {
    TalcdbRunTest::SetUp();
    if (getuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || std::system("setpriv --help >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no user 'nobody' or no setpriv to run the program without root";
      runAs_ = "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
               " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
    }
    db_ = Path("th.tdb");
    ASSERT_EQ(Run("create " + db_ + " " +
                  Write("schema",
                        "table table\nfield words String 128\nfield synonyms Memo\n"
                        "index index words\n"))
                  .status,
              0);
    ASSERT_EQ(
        Run("import " + db_ + " table " + Write("rows.tsv", "apple\tfruit\nhappy\tglad\n")).status,
        0);
  }

  // Leaves the file as a writer that changed "apple" to "grape" in place
  // and stopped before its commit leaves it, with its hot journal.
  void StopAWriteHalfWay() {
    const std::string before = Read(db_);
    const std::string copy = Path("copy.tdb");
    talcdb::TTalcDBFileIO io;
    io.Open(db_, talcdb::mtDisk, false, false);
    io.SetHeldPageLimit(1);  // each page reaches the file as soon as it is journaled
    io.Lock();
    io.WriteAt("grape", static_cast<std::int64_t>(before.find("apple")), 5);
    fs::copy_file(db_, copy);
    fs::copy_file(io.JournalPath(), copy + "-journal");
    io.Unlock(true);
    io.Close();
    fs::rename(copy, db_);
    fs::rename(copy + "-journal", db_ + "-journal");
  }

  // Takes away the write access of the program's user.
  void Protect() {
    for (const std::string& file : {db_, db_ + "-journal"})
      if (fs::exists(file)) fs::permissions(file, fs::perms(0444));
    fs::permissions(dir_, fs::perms(runAs_.empty() ? 0555 : 0755));
  }
  void Unprotect() {
    fs::permissions(dir_, fs::perms(0755));
    for (const std::string& file : {db_, db_ + "-journal"})
      if (fs::exists(file)) fs::permissions(file, fs::perms(0644));
  }
  TRun RunWithoutWriteAccess(const std::string& arguments) {
    const std::string command = "setsid -w " + runAs_ + TALCDB_EXE + " " + arguments + " >" +
                                Path("out") + " 2>" + Path("err") + " </dev/null";
    TRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Read(Path("out"));
    run.err = Read(Path("err"));
    return run;
  }
  void TearDown() override {
    Unprotect();
    TalcdbRunTest::TearDown();
  }

  std::string db_, runAs_;
};

TEST_F(ReadOnlyToolTest, AThesaurusWithoutAJournalIsReadAsItIs) {
  const std::string bytes = Read(db_);
  Protect();
  // The redirections are made by this process: out and err stay writable.
  const struct {
    std::string arguments;
    int status;
    std::string out;
  } cases[] = {
      {"lookup " + db_ + " apple", 0, "apple\nfruit\n"},
      {"find " + db_ + " table words happy", 0, "happy\tglad\n"},
      {"dump " + db_ + " table", 0, "apple\tfruit\nhappy\tglad\n"},
      {"check " + db_, 0, ""},
  };
  for (const auto& c : cases) {
    const TRun r = RunWithoutWriteAccess(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out) << c.arguments;
    }
  }
  const TRun write = RunWithoutWriteAccess("import " + db_ + " table " + Path("rows.tsv"));
  EXPECT_NE(write.status, 0);
  EXPECT_FALSE(write.err.empty());
  EXPECT_EQ(Read(db_), bytes);
  EXPECT_FALSE(fs::exists(db_ + "-journal"));
}

TEST_F(ReadOnlyToolTest, AHotJournalIsRefusedUntilItCanBeRolledBack) {
  StopAWriteHalfWay();
  const std::string half = Read(db_), journal = Read(db_ + "-journal");
  ASSERT_NE(half.find("grape"), std::string::npos);
  Protect();
  const std::string refusal = "talcdb: Database file '" + db_ +
                              "' has an unfinished write of a program that stopped; open it "
                              "once with write access to the file and its folder to roll that "
                              "write back\n";
  for (const std::string& arguments :
       {"lookup " + db_ + " grape", "lookup " + db_ + " apple",
        "find " + db_ + " table words grape", "dump " + db_ + " table", "info " + db_}) {
    const TRun r = RunWithoutWriteAccess(arguments);
    EXPECT_EQ(r.status, 3) << arguments;
    EXPECT_EQ(r.err, refusal) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
  }
  EXPECT_EQ(Read(db_), half);
  EXPECT_EQ(Read(db_ + "-journal"), journal);
  // With write access the first reader rolls the write back.
  Unprotect();
  const TRun r = Run("dump " + db_ + " table");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "apple\tfruit\nhappy\tglad\n");
  EXPECT_FALSE(fs::exists(db_ + "-journal"));
}

}  // namespace
