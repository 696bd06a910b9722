// talcdb delete and update end to end: which records they change, what the
// file holds afterwards, and their refusals.
#include <gtest/gtest.h>

#include <string>

#include "tools/talcdb/tool_run_fixture.h"

namespace {

// Runs the delete and update commands through the whole program on a small table and compares the
// exit status, the output and the records left. SetUp builds the file anew for each test with
// create and import; the tests then work on db_ and read the result back through Dump. The delete
// cases each start from the same saved bytes, the updates build on one another, and the refusals
// share one file that must stay as it was.
class EditToolTest : public TalcdbRunTest {
 protected:
  void SetUp() override {
    TalcdbRunTest::SetUp();
    db_ = Path("words.tdb");
    // A fatal failure in SetUp keeps the test body from running, so no test works on a half-built
    // file.
    ASSERT_EQ(Run("create " + db_ + " " +
                  Write("schema",
                        "table words\nfield word String 12\nfield sense Integer\n"
                        "field note Memo\nindex byword word,sense unique\n"))
                  .status,
              0);
    // The rows let one field pick several records: two apples, four records of sense 1, two empty
    // notes. Only word and sense together are unique.
    ASSERT_EQ(Run("import " + db_ + " words " +
                  Write("rows.tsv",
                        "apple\t1\tred\\r\\nround\napple\t2\tcompany\nfig\t1\t\n"
                        "kiwi\t1\tfuzzy\npear\t1\t\n"))
                  .status,
              0);
  }
  // Reading by the index gives the rows by word and then by sense, which the expected texts rely
  // on.
  std::string Dump() { return Run("dump " + db_ + " words --index byword").out; }
  std::string db_;
};

// Values match as field values, not as text: 001 is read as the integer 1 and finds four records,
// leaving the apple of sense 2. An empty value finds the empty notes of fig and pear.
TEST_F(EditToolTest, DeleteRemovesEveryMatchingRecord) {
  struct Case {
    const char* fields;
    const char* values;
    const char* out;
    const char* left;  // words left, in index order
    int status = 0;    // 1 when nothing matched, as grep has it
  } const cases[] = {
      {"word", "apple", "deleted 2 records from words\n", "fig kiwi pear "},
      {"word;sense", "apple;2", "deleted 1 record from words\n", "apple fig kiwi pear "},
      {"sense", "001", "deleted 4 records from words\n", "apple "},
      {"note", "", "deleted 2 records from words\n", "apple apple kiwi "},
      {"word", "plum", "deleted 0 records from words\n", "apple apple fig kiwi pear ", 1},
      {"word", "pear", "deleted 1 record from words\n", "apple apple fig kiwi "},
  };
  const std::string original = Read(db_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + "=" + c.values);
    // Puts all five records back, so that no case sees what an earlier one deleted.
    Write("words.tdb", original);
    const TRun r = Run("delete " + db_ + " words '" + c.fields + "' '" + c.values + "'");
    ASSERT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    std::string left;
    const std::string dump = Dump();
    // Takes the first column of each line. Every line must end in a newline: after the last one,
    // at equals dump.size() and the loop stops, while npos + 1 would wrap to 0.
    for (std::size_t at = 0; at < dump.size(); at = dump.find('\n', at) + 1)
      left += dump.substr(at, dump.find('\t', at) - at) + " ";
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(Run("check " + db_).status, 0);
  }
}

TEST_F(EditToolTest, UpdateChangesTheNamedFieldsOfEveryMatch) {
  const std::string before = Dump();
  TRun r = Run("update " + db_ + " words word apple SET 'note=fruit\\r\\ntree' sense=7");
  // Both apples cannot take sense 7: the second is refused by the unique
  // index, and the change of the first is undone with it.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "talcdb: Invalid unique field value 'apple,7' (nothing was updated)\n");
  EXPECT_EQ(Dump(), before);
  // Naming both key fields leaves one apple, so the pair apple and 7 is free. The tool receives
  // the line break as typed escapes, which ParseAssignments decodes and dump writes out again.
  r = Run("update " + db_ + " words 'word;sense' 'apple;1' SET 'note=fruit\\r\\ntree' sense=7");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "updated 1 record in words\n");

  // SET is compared without regard to case. The record keeps sense 1 under its new word, which the
  // next update counts on.
  r = Run("update " + db_ + " words word kiwi set word=banana 'note=green'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "updated 1 record in words\n");
  // Finds banana, fig and pear, since the first apple now has sense 7. All three can take sense 3
  // because their words differ.
  r = Run("update " + db_ + " words sense 1 SET sense=3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "updated 3 records in words\n");
  EXPECT_EQ(Dump(),
            "apple\t2\tcompany\n"
            "apple\t7\tfruit\\r\\ntree\n"
            "banana\t3\tgreen\n"
            "fig\t3\t\n"
            "pear\t3\t\n");
  EXPECT_EQ(Run("check " + db_).status, 0);
}

TEST_F(EditToolTest, RefusalsNameTheProblemAndChangeNothing) {
  // Leaving out SET gives five positional arguments where RunUpdate wants at least six, hence the
  // usage line; WITH makes up the number and is refused later, in ParseAssignments.
  struct Case {
    const char* arguments;
    const char* message;  // the start of the message
    int status = 3;       // 2 for a command line the tool cannot read
  } const cases[] = {
      {"delete DB words nothing x", "Field 'nothing' not found"},
      {"delete DB words 'word;sense' apple", "1 value for 2 fields", 2},
      {"delete DB words sense many", "value 'many' does not fit field 'sense' ("},
      {"delete DB nobody word x", "Table 'nobody' not found"},
      {"update DB words word fig word=plum",
       "usage: talcdb update FILE TABLE FIELDS VALUES SET FIELD=VALUE... [--password-file F]", 2},
      {"update DB words word fig WITH word=plum", "expected SET after the values", 2},
      {"update DB words --where 'sense = 1' WITH word=plum",
       "expected SET after the table\n"
       "usage: talcdb update FILE TABLE --where EXPR SET FIELD=VALUE... [--password-file F]\n",
       2},
      {"update DB words word fig SET word", "'word' is not a FIELD=VALUE assignment", 2},
      {"update DB words word fig SET colour=red", "Field 'colour' not found"},
      {"update DB words word fig SET word=averyveryverylongword",
       "value 'averyveryverylongword' does not fit field 'word' ("},
  };
  const std::string before = Read(db_);
  for (const Case& c : cases) {
    std::string arguments = c.arguments;
    // Each case must contain DB, as replace throws when find returns npos.
    arguments.replace(arguments.find("DB"), 2, db_);
    const TRun r = Run(arguments);
    EXPECT_EQ(r.status, c.status) << arguments;
    // Messages are pinned up to their end, or up to the reason they give.
    EXPECT_EQ(r.err.rfind(std::string("talcdb: ") + c.message, 0), 0u) << arguments << "\n"
                                                                       << r.err;
  }
  // Cut to its first 256 bytes, all "%", the pattern would match every note.
  const TRun r = Run("delete " + db_ + " words --where \"note LIKE '" + std::string(256, '%') +
                     "nothing like it'\"");
  // 256 percent signs and the 15 characters after them make the 271 bytes.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "talcdb: String constant of 271 bytes is longer than the limit of 256 bytes\n");
  // One comparison at the end covers every refusal, because nothing restores the file between
  // them.
  EXPECT_EQ(Read(db_), before);
}

}  // namespace
