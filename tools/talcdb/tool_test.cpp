// The talcdb program end to end: each command on real files, its output,
// its messages and its exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/talcdb/tool_run_fixture.h"

namespace {

using ToolTest = TalcdbRunTest;

// Seven fields, so a full TSV row has six tabs even when most values are empty. The order of the
// indexes matters: byname comes first, and check reports it as index 0. Its unique and
// caseinsensitive options are what make a later "ANN" clash with "Ann".
const char kSchema[] =
    "table people\n"
    "field id AutoInc\n"
    "field name String 20\n"
    "field born Date\n"
    "field seen DateTime\n"
    "field active Boolean\n"
    "field notes Memo\n"
    "field photo Blob\n"
    "index byname name unique caseinsensitive\n"
    "index newest born descending\n";

// Each command reads the file the one before it left, so the steps can't be reordered. ASSERT is
// used where going on after a failure would only add follow-on failures.
TEST_F(ToolTest, CreateImportDumpInfoCheck) {
  const std::string db = Path("people.tdb");
  TRun r = Run("create " + db + " " + Write("schema", kSchema));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created " + db + " with 1 table\n");

  const std::string rows =
      "0\tZoe\t1990-05-01\t2024-01-02 03:04:05.678\tTrue\tline 1\\r\\nline 2\\ttab \\\\ end\t00FF\n"
      "7\tadam\t1985-12-31\t\tFalse\t\t\n"
      "\tMia\t2001-01-01\t2001-01-01 00:00:00.000\tTrue\tx\tCAFE\n";
  r = Run("import " + db + " people " + Write("rows.tsv", rows));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "imported 3 records into people\n");

  r = Run("dump " + db + " people");
  ASSERT_EQ(r.status, 0) << r.err;
  // Ids 0 and empty are assigned from the counter, which 7 had moved on.
  EXPECT_EQ(
      r.out,
      "1\tZoe\t1990-05-01\t2024-01-02 03:04:05.678\tTrue\tline 1\\r\\nline 2\\ttab \\\\ end\t00FF\n"
      "7\tadam\t1985-12-31\t\tFalse\t\t\n"
      "8\tMia\t2001-01-01\t2001-01-01 00:00:00.000\tTrue\tx\tCAFE\n");
  // The table name is given in another case on purpose. Ordering by byname must ignore case as
  // well: adam sorts before Mia and Zoe, while a comparison of byte values would put the lowercase
  // name last.
  r = Run("dump " + db + " PEOPLE --index byname");
  EXPECT_EQ(r.out.substr(0, 7), "7\tadam\t");
  // The index is descending on born, so the latest date, 2001-01-01 of Mia, comes first. Her id is
  // 8, the one the counter assigned.
  r = Run("dump " + db + " people --index NEWEST");
  EXPECT_EQ(r.out.substr(0, 6), "8\tMia\t");

  r = Run("info " + db);
  ASSERT_EQ(r.status, 0) << r.err;
  // The counter is the last id handed out: 7 was given by the file, 8 was assigned after it.
  EXPECT_NE(r.out.find("table people: 3 records, 3 live, auto-increment counter 8\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  field name String 20\n"), std::string::npos);
  EXPECT_NE(r.out.find("  index byname name unique caseinsensitive\n"), std::string::npos);

  r = Run("check " + db);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, db + ": no problems in 1 table, 3 live records\n");
}

TEST_F(ToolTest, BadInputIsNamedAndChangesNothing) {
  const std::string db = Path("people.tdb");
  ASSERT_EQ(Run("create " + db + " " + Write("schema", kSchema)).status, 0);
  // Taken after create and compared once at the end, so a change made by any of the refused
  // commands shows up, though not which of them made it.
  const std::string before = Read(db);
  const std::string readOnly = Path("ro.tdb");
  std::filesystem::copy_file(db, readOnly);
  // The copy is made first, so db itself stays writable. By default permissions replaces the whole
  // mode, which leaves the owner's read bit alone.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  const std::string encrypted =
      Write("secret", "table t\nfield a Integer\noption encrypt Blowfish CBC\n");
  // Building the array runs every Write in it, so the input files exist before the first command
  // starts. 1990-02-30 has the right shape but is no real day, so the date check must go beyond
  // the pattern. The two import-mythes cases name the same absent th_en.dat; with a bad collation
  // the message is about the collation, which shows that it is checked before the thesaurus is
  // read.
  const struct {
    std::string arguments;
    std::string message;
    int status = 3;  // 2 for a command line the tool cannot read
  } cases[] = {
      {"import " + db + " people " + Write("a.tsv", "1\tBob\t1990-02-30\t\tTrue\t\t\n"),
       "TSV line 1: value '1990-02-30' does not fit field 'born' (a date YYYY-MM-DD)"},
      {"import " + db + " people " + Write("b.tsv", "1\tBob\n"),
       "TSV line 1: 2 values for the 7 fields of table 'people'"},
      {"import " + db + " people " + Write("c.tsv", "1\tBob\t\t\tTrue\tbad \\q\t\n"),
       "TSV line 1: 'bad \\q' has a backslash that is not one of \\\\ \\t \\r \\n"},
      {"import " + db + " nobody " + Write("d.tsv", ""), "Table 'nobody' not found"},
      {"dump " + db + " people --index nosuch", "table 'people' has no index 'nosuch'"},
      {"info " + Path("missing.tdb"), "Cannot open file " + Path("missing.tdb")},
      {"check " + Write("junk.tdb", "not a database"),
       "Database file '" + Path("junk.tdb") + "' is a invalid TalcDB"},
      {"create " + Path("x.tdb") + " " + Write("bad", "table t\nfield f Integr\n"),
       "schema line 2: 'Integr' is not a field type that can be stored"},
      {"create " + db + " " + Path("schema"), "File '" + db + "' already exists"},
      {"frobnicate", "unknown command 'frobnicate'", 2},
      {"dump " + db, "usage: talcdb dump FILE TABLE [--index NAME] [--header] [--password-file F]",
       2},
      {"info " + db + " --password", "unknown option '--password'", 2},
      {"create " + Path("x.tdb") + " " + Path("no-schema"),
       "cannot read the schema '" + Path("no-schema") + "'"},
      {"create " + Path("x.tdb") + " " + encrypted + " --password-file " + Path("no-pw"),
       "cannot read the password file '" + Path("no-pw") + "'"},
      {"import " + db + " people " + Path("no.tsv"), "cannot read '" + Path("no.tsv") + "'"},
      {"import-mythes " + Path("x.tdb") + " " + Path("th_en.dat"),
       "cannot read the thesaurus '" + Path("th_en.dat") + "'"},
      {"import-mythes " + Path("x.tdb") + " " + Path("th_en.dat") + " --collation xx_NOPE",
       "unknown collation 'xx_NOPE'"},
      {"reindex " + readOnly, "'" + readOnly + "' is read-only"},
      {"reindex " + db + " --collation xx_NOPE",
       "unknown collation 'xx_NOPE' (an ICU locale name such as root or de_DE)"},
  };
  for (const auto& c : cases) {
    const TRun r = Run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments;
    // Compares the first line of standard error and leaves whatever follows it unchecked. Without
    // a newline, find gives npos and substr takes the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "talcdb: " + c.message) << c.arguments;
  }
  EXPECT_EQ(Read(db), before);
  // Several refused create and import-mythes cases name x.tdb, so none of them may leave even a
  // partial file there.
  EXPECT_FALSE(std::filesystem::exists(Path("x.tdb")));
}

// The first two rows are acceptable and the third clashes with the first, since byname ignores
// case. The refusal thus comes after records have been written, and the empty dump proves that Ann
// and Ben were rolled back with it.
TEST_F(ToolTest, UniqueRefusalImportsNothing) {
  const std::string db = Path("people.tdb");
  ASSERT_EQ(Run("create " + db + " " + Write("schema", kSchema)).status, 0);
  const TRun r =
      Run("import " + db + " people " +
          Write("rows.tsv", "\tAnn\t\t\tTrue\t\t\n\tBen\t\t\tTrue\t\t\n\tANN\t\t\tTrue\t\t\n"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "talcdb: TSV line 3: Invalid unique field value 'ANN' (nothing was imported)\n");
  EXPECT_EQ(Run("dump " + db + " people").out, "");
  // A journal still lying there would mean the rollback had not finished and was left to the next
  // opener.
  EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
}

TEST_F(ToolTest, EncryptedDatabasesTakeThePasswordFromAFile) {
  const std::string db = Path("secret.tdb");
  // Has a String field beside a Memo, and both compression and encryption, so the round trip
  // further down passes through all of them.
  const std::string schema =
      Write("schema",
            "table t\nfield word String 10\nfield text Memo\noption compress ZLIB\n"
            "option encrypt Blowfish CBC\n");
  // Without a terminal and without a password file, nothing is created.
  TRun r = Run("create " + db + " " + schema);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(
      r.err,
      "talcdb: the database needs a password: give --password-file FILE or run at a terminal\n");
  EXPECT_FALSE(std::filesystem::exists(db));

  namespace fs = std::filesystem;
  // Password files are private; one that others can read works with a warning.
  const auto privateFile = [&](const std::string& name, const std::string& text) {
    // Write leaves the mode to the umask. Replacing it with owner read and write keeps the tool's
    // warning about shared password files out of the standard error that is compared below.
    const std::string path = Write(name, text);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  };
  const std::string good = privateFile("good", "open sesame\n");
  ASSERT_EQ(Run("create " + db + " " + schema + " --password-file " + good).status, 0);
  // The new encrypted database is its owner's alone.
  EXPECT_EQ(fs::status(db).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const std::string shared = Write("shared", "open sesame\n");
  // Added explicitly, so that the warning does not depend on the umask of whoever runs the test.
  fs::permissions(shared, fs::perms::others_read, fs::perm_options::add);
  r = Run("info " + db + " --password-file " + shared);
  EXPECT_EQ(r.status, 0);
  // The warning goes to standard error and the command still succeeds with status 0.
  EXPECT_EQ(r.err, "talcdb: warning: the password file '" + shared +
                       "' can be read by other users; make it private (chmod 600)\n");
  r = Run("import " + db + " t " + Write("rows.tsv", "key\tsome text\\r\\nmore\n") +
          " --password-file " + good);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(db).find("some text"), std::string::npos);  // nothing in the clear

  // The bad password differs from the good one in the case of its first letter alone, so it must
  // be compared exactly. Empty standard output shows that the password is checked before a command
  // prints anything about the database.
  for (const std::string& command : {"dump " + db + " t", "info " + db, "check " + db}) {
    r = Run(command + " --password-file " + privateFile("bad", "Open sesame\n"));
    EXPECT_EQ(r.status, 3) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err, "talcdb: wrong password for " + db + "\n") << command;
  }
  r = Run("dump " + db + " t --password-file " + good);
  EXPECT_EQ(r.out, "key\tsome text\\r\\nmore\n");
  EXPECT_EQ(Run("check " + db + " --password-file " + good).status, 0);
}

TEST_F(ToolTest, CheckReportsDamage) {
  const std::string db = Path("people.tdb");
  ASSERT_EQ(Run("create " + db + " " + Write("schema", kSchema)).status, 0);
  ASSERT_EQ(
      Run("import " + db + " people " + Write("rows.tsv", "\tAnn\t\t\tTrue\tnote\t\n")).status, 0);
  std::string bytes = Read(db);
  // The head of index "byname" (table header at 3821, index entries at 4181, head at 70).
  const std::size_t head = 3821 + 4181 + 70;
  // The offset is 3821 + 4181 + 70 = 8072. The table holds one record, so a head of 5 points past
  // its slots. Overwriting a single byte in place keeps the file length and all other offsets as
  // they were.
  bytes[head] = 5;
  // The stream is a temporary, closed and flushed at the end of the statement, so the program
  // started next sees the changed bytes.
  std::ofstream(db, std::ios::binary) << bytes;
  const TRun r = Run("check " + db);
  // Status 1 means that check ran and found problems; a request that the tool refuses gives 3.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "table 'people': head of index 0 is slot 5 of 1\n" + db + ": 1 problem\n");
}

TEST_F(ToolTest, CheckRepairLowersATotalAheadOfTheRecords) {
  const std::string db = Path("people.tdb");
  ASSERT_EQ(Run("create " + db + " " + Write("schema", kSchema)).status, 0);
  ASSERT_EQ(Run("import " + db + " people " +
                Write("rows.tsv", "\tAnn\t\t\tTrue\t\t\n\tBen\t\t\tTrue\t\t\n"))
                .status,
            0);
  // Kept from before the damage, to show afterwards that the repair touched the total and not the
  // records.
  const std::string rows = Run("dump " + db + " people").out;
  std::string bytes = Read(db);
  // The record total of table 0 (header at 3821, total at 37) says 3: a
  // header write kept while the record it announced was lost.
  bytes[3821 + 37] = 3;
  std::ofstream(db, std::ios::binary) << bytes;
  // Without --repair the damage is reported and left in place; the next run still finds the total
  // at 3.
  EXPECT_EQ(Run("check " + db).status, 1);
  const TRun r = Run("check " + db + " --repair");
  // The status describes the file after the repair, so a problem that was put right no longer
  // counts.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "repaired table 'people': record total lowered from 3 to 2 (the slots after it "
            "hold no record)\n" +
                db + ": no problems in 1 table, 2 live records\n");
  EXPECT_EQ(Run("dump " + db + " people").out, rows);
  // A second repair finds nothing to do and prints no "repaired" line, so running it again does no
  // harm.
  EXPECT_EQ(Run("check " + db + " --repair").out,
            db + ": no problems in 1 table, 2 live records\n");
}

TEST_F(ToolTest, ImportsAMythesThesaurus) {
  // The first line names the encoding. Each headword is followed by its number of senses and then
  // one line for each sense. fast and Fast differ in case alone and must stay two headwords.
  const std::string dat = Write("th.dat",
                                "UTF-8\n"
                                "fast|2\n(adj)|quick|rapid (similar term)|slow (antonym)\n"
                                "(adv)|quickly|quick\n"
                                "Fast|1\n(noun)|abstinence\n");
  const std::string db = Path("th.tdb");
  TRun r = Run("import-mythes " + db + " " + dat);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "imported 2 headwords into " + db + " (UTF-8, collation root)\n");
  r = Run("dump " + db + " table --index index");
  // The synonyms of both senses are merged into one list. The antonym slow is left out, rapid
  // loses its "(similar term)" mark, and quick, which occurs in both senses, is kept once: quick,
  // rapid, quickly.
  EXPECT_EQ(r.out, "fast\tquick\\r\\nrapid\\r\\nquickly\nFast\tabstinence\n");
  // An existing database is refused, not overwritten or added to.
  EXPECT_EQ(Run("import-mythes " + db + " " + dat).err, "talcdb: '" + db + "' already exists\n");
  // The senses, whole, in the second table; read back by lookup --senses.
  r = Run("dump " + db + " senses --index index");
  // Each sense starts with a letter for its word class, here a, r or n, and each term with one for
  // its relation: s for a synonym, i for similar, a for an antonym. So "irapid" is read back as
  // "rapid [similar]" and "aslow" as "slow [antonym]". Tabs part the terms and line breaks the
  // senses; both appear escaped because the whole is one memo value.
  EXPECT_EQ(r.out,
            "fast\ta\\tsquick\\tirapid\\taslow\\r\\nr\\tsquickly\\tsquick\n"
            "Fast\tn\\tsabstinence\n");
  r = Run("lookup " + db + " fast --senses");
  EXPECT_EQ(r.out,
            "fast\n1. (adj) quick, rapid [similar], slow [antonym]\n2. (adv) quickly, quick\n");
  // slow occurs only as an antonym under fast. Being no headword, it has no senses of its own and
  // the lookup ends with 1.
  EXPECT_EQ(Run("lookup " + db + " slow --senses").status, 1);
}

// A thesaurus made before the senses table (only "table") is read as it
// always was, and --senses finds nothing in it.
TEST_F(ToolTest, ThesaurusWithoutSensesTable) {
  const std::string db = Path("old.tdb");
  // Built with create and import, because import-mythes would add the senses table that this test
  // needs to be absent.
  ASSERT_EQ(Run("create " + db + " " +
                Write("schema",
                      "table table\nfield words String 128\nfield synonyms Memo\n"
                      "index index words\n"))
                .status,
            0);
  ASSERT_EQ(Run("import " + db + " table " + Write("rows", "fast\tquick\\r\\nrapid\n")).status, 0);
  // The line break stored between synonyms is printed as " , ".
  EXPECT_EQ(Run("lookup " + db + " fast").out, "fast\nquick , rapid\n");
  const TRun r = Run("lookup " + db + " fast --senses");
  // The absent table counts as a word not found, status 1 with no output, and not as an error with
  // status 3.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
}

TEST_F(ToolTest, NewFilesNeverWriteThroughAPlantedTemporaryName) {
  namespace fs = std::filesystem;
  const std::string victim = Write("victim", "keep me");
  const std::string schema = Write("schema", kSchema);
  const std::string dat = Write("th.dat", "UTF-8\nfast|1\n(adj)|quick\n");
  for (const std::string command : {"create", "import-mythes"}) {
    const std::string db = Path(command + ".tdb");
    // Opening this name for writing would follow the link and overwrite victim. Both commands that
    // create a database are tried, each with its own link.
    fs::create_symlink(victim, db + ".tmp");
    const TRun r = Run(command + " " + db + " " + (command == "create" ? schema : dat));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Run("check " + db).status, 0) << command;
    EXPECT_EQ(Read(victim), "keep me") << command;
    // The link must survive too: the tool may neither delete it nor rename it to the database's
    // name.
    EXPECT_TRUE(fs::is_symlink(db + ".tmp")) << command;
    // Nothing else is left beside the database.
    int leftovers = 0;
    // Counts names that begin with the database's path and ".tmp.", with the final dot. The
    // planted link ends in ".tmp" and is therefore not counted. The comparison adds 0 or 1.
    for (const auto& entry : fs::directory_iterator(fs::path(db).parent_path()))
      leftovers += entry.path().string().rfind(db + ".tmp.", 0) == 0;
    EXPECT_EQ(leftovers, 0) << command;
  }
}

}  // namespace

namespace {

// A thesaurus made from MyThes has an empty "about" table; what is imported
// into it (as the build does) is what info tells of the file.
TEST_F(ToolTest, InfoTellsWhereAThesaurusComesFrom) {
  const std::string dat = Write(
      "th_de_DE_v2.dat", "UTF-8\nglücklich|1\n(Adj.)|froh|heiter\nHaus|1\n(Subst.)|Gebäude\n");
  const std::string db = Path("de_DE.tdb");
  ASSERT_EQ(Run("import-mythes " + db + " " + dat).status, 0);
  TRun r = Run("info " + db);
  ASSERT_EQ(r.status, 0) << r.err;
  // The table exists from the start but holds no records, so info has no licence line to print
  // yet.
  EXPECT_NE(r.out.find("table about: 0 records"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("licence"), std::string::npos) << r.out;

  r = Run("import " + db + " about " +
          Write("about.tsv",
                "language\tde_DE\nlicence\tLGPL-2.0-or-later\n"
                "copyright\t2006 Daniel Naber\\nand others\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("info " + db);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nlanguage de_DE\nlicence LGPL-2.0-or-later\n"
                       "copyright 2006 Daniel Naber\nand others\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Run("lookup " + db + " Haus").out, "Haus\nGebäude\n");
  EXPECT_EQ(Run("check " + db).status, 0);

  // Put where the user's thesauri go, it is found by name and by language.
  const std::filesystem::path folder = Path("data/brakvel-rewriter/thesauri");
  std::filesystem::create_directories(folder);
  // The file is moved, not copied, so db no longer names anything and the lookups below can
  // succeed only through the folder search. From here on the test uses EXPECT, which does not
  // return early, so the variable set next is always unset again at the end.
  std::filesystem::rename(db, folder / "de_DE.tdb");
  ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
  // None of the three has a slash, so each is searched for in the folders: the name without its
  // extension, the full file name, and the language without its country.
  for (const char* name : {"de_DE", "de_DE.tdb", "de"}) {
    r = Run(std::string("lookup ") + name + " Haus");
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, "Haus\nGebäude\n") << name;
  }
  // info prints the path that the name was resolved to, which shows that the file in the scratch
  // folder was the one opened.
  r = Run("info de_DE");
  EXPECT_NE(r.out.find("file " + (folder / "de_DE.tdb").string() + "\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nlicence LGPL-2.0-or-later\n"), std::string::npos) << r.out;
  r = Run("list-thesauri");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("LGPL-2.0-or-later"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find((folder / "de_DE.tdb").string()), std::string::npos) << r.out;
  r = Run("lookup fr_FR Maison");
  EXPECT_EQ(r.status, 3);
  // Only the start of the message is compared, since the folders listed after it can differ
  // between machines. The one folder this test controls is looked for separately.
  EXPECT_EQ(r.err.rfind("talcdb: no thesaurus 'fr_FR': ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(folder.string()), std::string::npos) << r.err;
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
