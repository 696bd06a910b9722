// Choosing records from the command line end to end: filter with ISO and
// locale dates, find --all, delete and update --where, and the header line
// of dump and import.
#include <gtest/gtest.h>

#include <string>

#include "tools/talcdb/tool_run_fixture.h"

namespace {

class SelectToolTest : public TalcdbRunTest {
 protected:
  void SetUp() override {
    TalcdbRunTest::SetUp();
    db_ = Path("people.tdb");
    ASSERT_EQ(Run("create " + db_ + " " +
                  Write("schema",
                        "table people\nfield name String 12\nfield born Date\n"
                        "field city String 12\nindex byname name\n"))
                  .status,
              0);
    const TRun r = Run("import " + db_ + " people " +
                       Write("rows.tsv",
                             "Ann\t1990-05-01\tOslo\nbob\t1995-01-01\toslo\n"
                             "Cid\t2001-12-31\tRome\nAnn\t2003-07-04\tRiga\n"));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string Dump() { return Run("dump " + db_ + " people").out; }
  std::string db_;
};

TEST_F(SelectToolTest, FilterTakesIsoDatesAsDumpWritesThem) {
  struct Case {
    const char* expression;
    const char* out;
  } const cases[] = {
      {"born > '1995-01-01'", "Cid\t2001-12-31\tRome\nAnn\t2003-07-04\tRiga\n"},
      {"born >= '1995-01-01' AND born < '2002-1-1'",
       "bob\t1995-01-01\toslo\nCid\t2001-12-31\tRome\n"},
      {"born = '5/1/1990'", "Ann\t1990-05-01\tOslo\n"},  // the fixed month/day/year form
      {"born = '1990-05-01' OR city = 'Riga'", "Ann\t1990-05-01\tOslo\nAnn\t2003-07-04\tRiga\n"},
      // A range of the index on name; the records come in slot order still.
      {"name >= 'B' AND name < 'D' AND born < '2002-1-1'",
       "bob\t1995-01-01\toslo\nCid\t2001-12-31\tRome\n"},
  };
  // Shared (one lock for the pass and the printing) and exclusive (none).
  for (const std::string mode : {"", " --exclusive"}) {
    for (const Case& c : cases) {
      const TRun r = Run("filter " + db_ + " people \"" + c.expression + "\"" + mode);
      EXPECT_EQ(r.status, 0) << c.expression << mode << "\n" << r.err;
      EXPECT_EQ(r.out, c.out) << c.expression << mode;
    }
  }
  // A date that does not exist is no date literal.
  EXPECT_EQ(Run("filter " + db_ + " people \"born > '1995-02-30'\"").status, 3);
}

TEST_F(SelectToolTest, FindAllPrintsEveryMatchAndTheFirstOneWithout) {
  struct Case {
    const char* arguments;
    int status;
    const char* out;
  } const cases[] = {
      {"name Ann --all", 0, "Ann\t1990-05-01\tOslo\nAnn\t2003-07-04\tRiga\n"},
      {"city oslo --all --ci", 0, "Ann\t1990-05-01\tOslo\nbob\t1995-01-01\toslo\n"},
      {"city R --all --partial", 0, "Cid\t2001-12-31\tRome\nAnn\t2003-07-04\tRiga\n"},
      {"'name;city' 'Ann;Riga' --all", 0, "Ann\t2003-07-04\tRiga\n"},
      {"born 1995-01-01 --all", 0, "bob\t1995-01-01\toslo\n"},
      {"name Zed --all", 1, ""},
  };
  for (const Case& c : cases) {
    const TRun r = Run("find " + db_ + " people " + c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.arguments;
  }
  // Without --all: the one record the table's search finds, one of the two.
  const TRun one = Run("find " + db_ + " people name Ann");
  EXPECT_EQ(one.status, 0);
  EXPECT_TRUE(one.out == "Ann\t1990-05-01\tOslo\n" || one.out == "Ann\t2003-07-04\tRiga\n")
      << one.out;
}

TEST_F(SelectToolTest, DeleteAndUpdateWhereAFilterAccepts) {
  TRun r = Run("update " + db_ + " people --where \"born < '2000-01-01'\" SET city=Bergen");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "updated 2 records in people\n");
  // The changed records leave the filter's choice; every one was changed once.
  r = Run("update " + db_ + " people --where \"city = 'R*'\" SET city=Paris");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "updated 2 records in people\n");
  EXPECT_EQ(Dump(),
            "Ann\t1990-05-01\tBergen\nbob\t1995-01-01\tBergen\n"
            "Cid\t2001-12-31\tParis\nAnn\t2003-07-04\tParis\n");

  r = Run("delete " + db_ + " people --where \"name = 'Ann' AND born > '2000-01-01'\"");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "deleted 1 record from people\n");
  r = Run("delete " + db_ + " people --where \"city = 'Nowhere'\"");
  ASSERT_EQ(r.status, 1) << r.err;  // no match
  EXPECT_EQ(r.out, "deleted 0 records from people\n");
  EXPECT_EQ(Dump(), "Ann\t1990-05-01\tBergen\nbob\t1995-01-01\tBergen\nCid\t2001-12-31\tParis\n");
  EXPECT_EQ(Run("check " + db_).status, 0);

  // A bad expression or a wrong command line changes nothing.
  const std::string before = Read(db_);
  struct Case {
    const char* arguments;
    const char* message;  // the start of the message
    int status;           // 3 for a bad expression, 2 for a wrong command line
  } const cases[] = {
      {"delete DB people --where \"colour = 'red'\"", "talcdb: ", 3},
      {"delete DB people --where \"name = \"", "talcdb: ", 3},
      {"delete DB people name Ann --where \"name = 'Ann'\"",
       "talcdb: usage: talcdb delete FILE TABLE --where EXPR", 2},
      {"update DB people --where \"name = 'Ann'\" city=Oslo",
       "talcdb: usage: talcdb update FILE TABLE --where EXPR SET", 2},
      {"update DB people --where \"name = 'Ann'\" WITH city=Oslo",
       "talcdb: expected SET after the table", 2},
      {"delete DB people --where", "talcdb: --where needs a value", 2},
      {"delete DB people --where ' '", "talcdb: --where needs a filter expression", 2},
  };
  for (const Case& c : cases) {
    std::string arguments = c.arguments;
    arguments.replace(arguments.find("DB"), 2, db_);
    r = Run(arguments);
    EXPECT_EQ(r.status, c.status) << arguments;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << arguments << "\n" << r.err;
  }
  EXPECT_EQ(Read(db_), before);
}

TEST_F(SelectToolTest, DumpAndImportCarryAHeaderLine) {
  TRun r = Run("dump " + db_ + " people --header --index byname");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string withHeader = r.out;
  EXPECT_EQ(withHeader.substr(0, withHeader.find('\n') + 1), "name\tborn\tcity\n");

  const std::string copy = Path("copy.tdb");
  ASSERT_EQ(Run("create " + copy + " " + Path("schema")).status, 0);
  r = Run("import " + copy + " people " + Write("back.tsv", withHeader) + " --header");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "imported 4 records into people\n");
  EXPECT_EQ(Run("dump " + copy + " people --header --index byname").out, withHeader);

  // Without --header the names are a record, and a bad line is numbered as
  // in the file.
  r = Run("import " + copy + " people " + Write("bad.tsv", "name\tborn\tcity\nEd\tsoon\tX\n") +
          " --header");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("talcdb: TSV line 2: value 'soon' does not fit field 'born'", 0), 0u)
      << r.err;
  r = Run("import " + copy + " people " + Path("back.tsv"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("talcdb: TSV line 1: value 'born' does not fit field 'born'", 0), 0u)
      << r.err;
}

}  // namespace
