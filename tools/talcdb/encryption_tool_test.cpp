// Encrypted files through the talcdb program: the new form that keys its
// cipher by Argon2id, the legacy form with its warning, rekey, and the
// passwords that are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/talcdb/tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;

class EncryptionToolTest : public TalcdbRunTest {
 protected:
  std::string PrivateFile(const std::string& name, const std::string& text) const {
    const std::string path = Write(name, text);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }
  std::string Pw(const std::string& password, const std::string& name = "pw") const {
    return " --password-file " + PrivateFile(name, password + "\n");
  }
  // A database with a memo, encrypted as the extra create options say, and two records.
  std::string Filled(const std::string& name, const std::string& createOptions,
                     const std::string& password = "open sesame") const {
    const std::string db = Path(name);
    const std::string schema = Write("schema",
                                     "table t\nfield word String 10 \nfield note Memo\n"
                                     "index byword word unique\n"
                                     "option encrypt Blowfish CBC\n");
    const TRun created = Run("create " + db + " " + schema + Pw(password) + createOptions);
    EXPECT_EQ(created.status, 0) << created.err;
    const TRun imported =
        Run("import " + db + " t " +
            Write("rows.tsv", "apple\tred fruit\nzebra\tstriped animal\n") + Pw(password));
    EXPECT_EQ(imported.status, 0) << imported.err;
    return db;
  }
  static std::string At(const std::string& bytes, std::size_t offset, std::size_t count) {
    return bytes.substr(offset, count);
  }

  static constexpr std::size_t kKeyRecord = 96;
  static constexpr std::size_t kCheckText = 2317 + 327;
};

const char kRows[] = "apple\tred fruit\nzebra\tstriped animal\n";
const char kLegacyWarning[] = " uses the old encryption";

TEST_F(EncryptionToolTest, ANewFileIsKeyedByArgon2idAndOpensWithItsPasswordOnly) {
  const std::string db = Filled("new.tdb", "");
  const std::string bytes = Read(db);
  EXPECT_EQ(At(bytes, kKeyRecord, 8), "BrkvlKey");
  // The check text no digest can equal: a program that knows only the
  // old check refuses every password.
  EXPECT_EQ(At(bytes, kCheckText, 11), std::string("*argon2id*\0", 11));
  EXPECT_EQ(bytes.find("striped"), std::string::npos);

  TRun r = Run("dump " + db + " t" + Pw("open sesame"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kRows);
  EXPECT_EQ(r.err, "");
  for (const char* wrong : {"open sesame ", "Open sesame", "open", "*argon2id*", ""}) {
    r = Run("dump " + db + " t" + Pw(wrong, "wrong"));
    EXPECT_EQ(r.status, 3) << wrong;
    EXPECT_EQ(r.out, "") << wrong;
    EXPECT_EQ(r.err, "talcdb: wrong password for " + db + "\n") << wrong;
  }
  r = Run("info " + db + Pw("open sesame"));
  EXPECT_NE(r.out.find("\nencryption Blowfish mode 1, key from Argon2id (2 passes over 64 MiB)\n"),
            std::string::npos)
      << r.out;
  // The table component's road (find, lookup) takes the same key.
  r = Run("find " + db + " t word zebra" + Pw("open sesame"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "zebra\tstriped animal\n");
  EXPECT_EQ(Run("check " + db + Pw("open sesame")).status, 0);
}

TEST_F(EncryptionToolTest, AnEmptyPasswordIsRefusedForANewFile) {
  const std::string schema = Write("schema", "table t\nfield a Integer\noption encrypt Gost CBC\n");
  for (const std::string& options : {std::string(""), std::string(" --legacy-encryption")}) {
    const std::string db = Path("empty.tdb");
    const TRun r = Run("create " + db + " " + schema + Pw("") + options);
    EXPECT_EQ(r.status, 3) << options;
    EXPECT_EQ(r.err, "talcdb: an encrypted file needs a password that is not empty\n");
    EXPECT_FALSE(fs::exists(db)) << options;
  }
}

// The legacy form is written on request and still read, each time with a
// warning that it protects nothing.
TEST_F(EncryptionToolTest, LegacyFilesOpenWithAWarning) {
  const std::string db = Filled("old.tdb", " --legacy-encryption");
  const std::string bytes = Read(db);
  EXPECT_EQ(At(bytes, kKeyRecord, 8), std::string(8, '\0'));
  EXPECT_NE(At(bytes, kCheckText, 1), "*");
  const struct {
    std::string command;
    std::string shows;
  } commands[] = {
      {"dump " + db + " t", "apple\tred fruit\n"},
      {"find " + db + " t word apple --all", "apple\tred fruit\n"},
      {"info " + db,
       "\nencryption Blowfish mode 1, old form: the key follows from the file itself\n"},
  };
  for (const auto& [command, shows] : commands) {
    const TRun r = Run(command + Pw("open sesame"));
    EXPECT_EQ(r.status, 0) << command << r.err;
    EXPECT_NE(r.out.find(shows), std::string::npos) << command << ": " << r.out;
    EXPECT_NE(r.err.find("talcdb: warning: " + db + kLegacyWarning), std::string::npos)
        << command << ": " << r.err;
    EXPECT_NE(r.err.find("talcdb rekey " + db), std::string::npos) << r.err;
  }
}

TEST_F(EncryptionToolTest, ALegacyThesaurusIsLookedUpWithTheWarning) {
  const std::string db = Path("th.tdb");
  const std::string schema = Write("th",
                                   "table table\nfield words String 20\nfield synonyms Memo\n"
                                   "index index words\noption encrypt Gost OFB8\n");
  ASSERT_EQ(Run("create " + db + " " + schema + Pw("pw") + " --legacy-encryption").status, 0);
  ASSERT_EQ(Run("import " + db + " table " + Write("t.tsv", "happy\tglad\n") + Pw("pw")).status, 0);
  TRun r = Run("lookup " + db + " happy" + Pw("pw"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "happy\nglad\n");
  EXPECT_NE(r.err.find(kLegacyWarning), std::string::npos) << r.err;
  ASSERT_EQ(Run("rekey " + db + Pw("pw")).status, 0);
  r = Run("lookup " + db + " happy" + Pw("pw"));
  EXPECT_EQ(r.out, "happy\nglad\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(EncryptionToolTest, RekeyMovesALegacyFileToTheNewFormWhole) {
  const std::string db = Filled("old.tdb", " --legacy-encryption");
  // A memo that grows leaves its old area behind, still under the old key.
  ASSERT_EQ(Run("update " + db + " t word apple SET \"note=" + std::string(150, 'r') + "\"" +
                Pw("open sesame"))
                .status,
            0);
  const std::string before = Read(db);
  const std::string dumped = Run("dump " + db + " t" + Pw("open sesame")).out;

  // A wrong password and a plain file change nothing.
  TRun r = Run("rekey " + db + Pw("sesame"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(Read(db), before);
  const std::string plain = Path("plain.tdb");
  ASSERT_EQ(Run("create " + plain + " " + Write("plain", "table t\nfield a Integer\n")).status, 0);
  r = Run("rekey " + plain + Pw("x"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "talcdb: Database file '" + plain + "' is not encrypted\n");

  r = Run("rekey " + db + Pw("open sesame"));
  ASSERT_EQ(r.status, 0) << r.err;
  // The memo's first area held 9 bytes ("red fruit") in 64.
  EXPECT_EQ(r.out, "rekeyed " + db +
                       ": 2 records and 2 blobs encrypted again, 64 bytes of abandoned data "
                       "wiped; the key comes from the password through Argon2id\n");
  const std::string after = Read(db);
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(At(after, kKeyRecord, 8), "BrkvlKey");
  EXPECT_NE(after, before);
  // Nothing is left beside it.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    files += entry.path().filename().string().rfind("old.tdb", 0) == 0;
  }
  EXPECT_EQ(files, 1);

  r = Run("dump " + db + " t" + Pw("open sesame"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dumped);
  EXPECT_EQ(r.err, "");  // no warning any more
  EXPECT_EQ(Run("check " + db + Pw("open sesame")).status, 0);
  r = Run("find " + db + " t word zebra" + Pw("open sesame"));
  EXPECT_EQ(r.out, "zebra\tstriped animal\n");

  // Again, under a new password and back to the old form: the old
  // password no longer opens it.
  r = Run("rekey " + db + Pw("open sesame") + " --new-password-file " +
          PrivateFile("new", "new secret\n") + " --legacy-encryption");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Run("dump " + db + " t" + Pw("open sesame")).status, 3);
  r = Run("dump " + db + " t" + Pw("new secret"));
  EXPECT_EQ(r.out, dumped);
  EXPECT_NE(r.err.find(kLegacyWarning), std::string::npos);
  // An empty new password is refused before anything changes.
  const std::string legacyBytes = Read(db);
  r = Run("rekey " + db + Pw("new secret") + " --new-password-file " + PrivateFile("empty", "\n"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(Read(db), legacyBytes);
}

// While the tool holds a password it keeps it in locked memory and leaves
// no core dump when it crashes, even where core dumps are allowed.
TEST_F(EncryptionToolTest, AToolHoldingAPasswordLocksItAndDumpsNoCore) {
  const std::string db = Path("th.tdb");
  const std::string schema = Write("th",
                                   "table table\nfield words String 20\nfield synonyms Memo\n"
                                   "index index words\noption encrypt Blowfish CBC\n");
  ASSERT_EQ(Run("create " + db + " " + schema + Pw("open sesame")).status, 0);
  const std::string passwordFile = Path("pw");
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // lookup --batch - holds the open file, and so the password, while it
    // waits for its word list.
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;
    setrlimit(RLIMIT_CORE, &core);
    dup2(input[0], 0);
    close(input[1]);
    if (chdir(dir_.c_str()) != 0) _exit(9);
    execl(TALCDB_EXE, TALCDB_EXE, "lookup", db.c_str(), "--batch", "-", "--password-file",
          passwordFile.c_str(), static_cast<char*>(nullptr));
    _exit(9);
  }
  close(input[0]);
  // Wait until the password is held: the tool has opened the file and
  // waits on the pipe for its word list.
  const std::string proc = "/proc/" + std::to_string(child);
  std::string waitsOn;
  for (int attempt = 0; attempt < 400 && waitsOn.find("pipe") == std::string::npos; ++attempt) {
    usleep(25000);
    std::ifstream(proc + "/wchan") >> waitsOn;
  }
  EXPECT_NE(waitsOn.find("pipe"), std::string::npos) << waitsOn;
  long lockedKb = 0;
  std::ifstream statusFile(proc + "/status");
  for (std::string line; std::getline(statusFile, line);) {
    if (line.rfind("VmLck:", 0) == 0) lockedKb = std::stol(line.substr(6));
  }
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer makes mlock do nothing
  EXPECT_GT(lockedKb, 0);
#endif
  kill(child, SIGABRT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(input[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(WCOREDUMP(status));
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind("core", 0), std::string::npos) << entry.path();
  }
}

// A file that another program has open is not replaced under it.
TEST_F(EncryptionToolTest, RekeyRefusesAFileInUse) {
  const std::string db = Filled("busy.tdb", "");
  const std::string before = Read(db);
  // The shell holds the file open (with the shared lock every opener takes)
  // while rekey runs.
  const std::string command = "exec 9<" + db + "; flock -s 9; " + TALCDB_EXE + " rekey " + db +
                              Pw("open sesame") + " 2>" + Path("err");
  const int status = std::system(("sh -c '" + command + "'").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(Read(Path("err")).find("Cannot open file"), std::string::npos) << Read(Path("err"));
  EXPECT_EQ(Read(db), before);
}

}  // namespace
