// `talcdb find` and `talcdb lookup` end to end: thesauri made with the tool
// itself (plain, compressed and encrypted), searched through the table
// component as the program searches them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/talcdb/tool_run_fixture.h"

namespace {

class LookupToolTest : public TalcdbRunTest {
 protected:
  // A thesaurus with the program's schema and the given extra option line.
  std::string Thesaurus(const std::string& name, const std::string& option) {
    const std::string db = Path(name);
    const std::string schema =
        "table table\nfield words String 128\nfield synonyms Memo\n"
        "index index words\n" +
        option;
    const std::string rows =
        "happy\tglad\\r\\nmerry\\r\\ncheerful\n"
        "walk\tstroll\\r\\nstep\\r\\nStroll\n"
        "apple\tfruit\n"
        "Zebra\tanimal\n";
    const std::string pw = " --password-file " + Write("pw", "secret\n");
    EXPECT_EQ(Run("create " + db + " " + Write("schema", schema) + pw).status, 0);
    EXPECT_EQ(Run("import " + db + " table " + Write("rows.tsv", rows) + pw).status, 0);
    return db;
  }
};

// Every case runs with a lock per lookup and with the file opened
// exclusively, and none of them changes a byte of the file.
TEST_F(LookupToolTest, LookupShowsWhatTheSynonymViewShows) {
  const std::string options[] = {"", "option compress ZLIB\n", "option encrypt Blowfish CBC\n",
                                 "option encrypt Gost OFB8\noption compress ZLIB\n"};
  for (const std::string& option : options) {
    SCOPED_TRACE(option);
    const std::string db = Thesaurus("t.tdb", option);
    const std::string bytes = Read(db);
    const auto written = std::filesystem::last_write_time(db);
    const std::string pw = " --password-file " + Path("pw");
    struct Case {
      std::string args;
      int status;
      std::string out;
    } const cases[] = {
        {"happy", 0, "happy\ncheerful , glad , merry\n"},
        {"Happy --list", 0, "Happy\nCheerful\nGlad\nMerry\n"},
        {"walking", 1, ""},
        {"walking --nearest", 0, "walk(ing)\nstep , stroll , Stroll\n"},
        {"zebra", 1, ""},
        {"Zebra", 0, "Zebra\nAnimal\n"},
        {"HAPPY", 0, "Happy\nCheerful , Glad , Merry\n"},  // found in lower case
        {"ZEBRA", 1, ""},  // the lower-case retry does not find "Zebra"
        {"Apples --nearest", 0, "Apple(s)\nFruit\n"},
        {"ap --nearest", 1, ""},
        {"xylophone --nearest", 1, ""},
    };
    for (const std::string mode : {"", " --exclusive"}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(c.args + mode);
        const TRun r = Run("lookup " + db + " " + c.args + mode + pw);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
      }
      const TRun batch =
          Run("lookup " + db + " --batch " +
              Write("words", "Happy\r\nrunning\nwalked\nHAPPY\nZebra\nzebra\n\napple\n") +
              " --nearest" + mode + pw);
      EXPECT_EQ(batch.status, 0) << batch.err;
      EXPECT_EQ(batch.out,
                "Happy\tHappy\tCheerful , Glad , Merry\nrunning\t\t\nwalked\twalk(ed)\tstep , "
                "stroll , Stroll\nHAPPY\tHappy\tCheerful , Glad , Merry\nZebra\tZebra\tAnimal\n"
                "zebra\t\t\n\t\t\napple\tapple\tfruit\n");
    }
    const TRun noList = Run("lookup " + db + " --batch " + Path("no-words") + pw);
    EXPECT_EQ(noList.status, 3);
    // Its last line: with an encrypted file the warning about the password
    // file that others can read comes first.
    const std::string& err = noList.err;
    EXPECT_EQ(err.substr(err.rfind('\n', err.size() - 2) + 1),
              "talcdb: cannot read the word list '" + Path("no-words") + "'\n");
    EXPECT_EQ(Read(db), bytes) << "a lookup changed the file";
    EXPECT_EQ(std::filesystem::last_write_time(db), written);
    std::filesystem::remove(db);
  }
}

TEST_F(LookupToolTest, FindPrintsTheRecordAsDumpDoes) {
  const std::string db = Thesaurus("f.tdb", "");
  struct Case {
    std::string args;
    int status;
    std::string out;
  } const cases[] = {
      {"words happy", 0, "happy\tglad\\r\\nmerry\\r\\ncheerful\n"},
      {"words HAPPY", 1, ""},
      {"words HAPPY --ci", 0, "happy\tglad\\r\\nmerry\\r\\ncheerful\n"},
      {"words app --partial", 0, "apple\tfruit\n"},
      {"words zeb --partial --ci", 0, "Zebra\tanimal\n"},
      {"'words;synonyms' 'x;y'", 3, ""},  // a memo is no search key: an error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const TRun r = Run("find " + db + " TABLE " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  const TRun missing = Run("find " + db + " nothing words happy");
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "talcdb: Table 'nothing' not found\n");
}

TEST_F(LookupToolTest, EncryptedThesaurusNeedsThePassword) {
  const std::string db = Thesaurus("e.tdb", "option encrypt Twofish ECB\n");
  const std::string bad = Write("bad", "guess\n");
  std::filesystem::permissions(
      bad, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  TRun r = Run("lookup " + db + " happy --password-file " + bad);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "talcdb: Access denied\n");
  r = Run("lookup " + db + " happy");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("--password-file"), std::string::npos);
  r = Run("find " + db + " table words walk --password-file " + Path("pw"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "walk\tstroll\\r\\nstep\\r\\nStroll\n");
}

// Readers open the file read-only and share its lock: while another reader
// holds it, lookup, find and filter read at once, and a writer waits.
TEST_F(LookupToolTest, ReadersDoNotWaitForReaders) {
  const std::string db = Thesaurus("t.tdb", "");
  const int fd = open(db.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct flock shared {};
  shared.l_type = F_RDLCK;
  shared.l_whence = SEEK_SET;
  shared.l_start = 1;  // the file lock
  shared.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &shared), 0);
  const struct {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"lookup " + db + " happy", 0, "happy\ncheerful , glad , merry\n"},
      {"find " + db + " table words apple", 0, "apple\tfruit\n"},
      {"filter " + db + " table \"words = 'Zebra'\"", 0, "Zebra\tanimal\n"},
      {"delete " + db + " table words apple", 3, ""},  // a writer waits in vain: an error
  };
  for (const auto& c : cases) {
    const TRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  close(fd);
  EXPECT_EQ(Run("delete " + db + " table words apple").out, "deleted 1 record from table\n");
}

}  // namespace
