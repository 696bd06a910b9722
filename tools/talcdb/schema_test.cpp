// The schema language of `talcdb create`.
#include "tools/talcdb/schema.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "talcdb/format/field_type.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {
namespace {

// One schema exercises the reader's tolerance: a comment line, a blank line inside a table, a CRLF
// ending, and type names in mixed case. The option lines come after the second table, yet their
// results are read from the design as a whole, not from a table.
TEST(Schema, ParsesTablesFieldsIndexesAndOptions) {
  const TDatabaseDesign design = ParseSchema(
      "# thesaurus\n"
      "table words\r\n"
      "  field word string 128\n"
      "  field synonyms MEMO exempt\n"
      "\n"
      "  field id AutoInc\n"
      "  index byword Word,ID unique caseinsensitive\n"
      "table other\n"
      "  field d Date\n"
      "option compress zlib\n"
      "option encrypt Twofish CBC\n");
  // ASSERT rather than EXPECT, because the lines below index into these vectors and must not run
  // when an element is absent.
  ASSERT_EQ(design.tables.size(), 2u);
  const TTableDesign& words = design.tables[0];
  ASSERT_EQ(words.fields.size(), 3u);
  EXPECT_EQ(words.fields[0].type, ftString);
  EXPECT_EQ(words.fields[0].size, 128);
  EXPECT_EQ(words.fields[1].type, ftMemo);
  EXPECT_TRUE(words.fields[1].exempt);
  ASSERT_EQ(words.indexes.size(), 1u);
  // Key fields are positions in the table's field list, matched without regard to case: Word is
  // field 0 and ID is field 2, since synonyms takes 1 and the blank line takes none.
  EXPECT_EQ(words.indexes[0].keyFields, (std::vector<std::int32_t>{0, 2}));
  // The two option words set separate bits that add up, 0x02 | 0x08 = 0x0A, so neither may
  // overwrite the other.
  EXPECT_EQ(words.indexes[0].options, 0x02 | 0x08);
  EXPECT_TRUE(design.options.Compressed());
  EXPECT_EQ(design.options.CompressName(), "zlib");
  EXPECT_EQ(design.options.EncryptName(), "Twofish");
  // The mode name becomes its position in the list FeedbackXor, CBC, CFB8, OFB8, ECB, counted from
  // 0, so CBC gives 1.
  EXPECT_EQ(design.options.CipherMode(), 1);
  // Without options a new file holds UTF-8 ordered by the root collation.
  ASSERT_TRUE(design.extension);
  EXPECT_EQ(design.extension->encoding, TTextEncoding::kUtf8);
  EXPECT_EQ(design.extension->collation, "root");
  // Only a version other than four zero bytes is required, so the test does not depend on which
  // ICU version is installed.
  EXPECT_NE(design.extension->collatorVersion, (std::array<std::uint8_t, 4>{}));
}

// The encoding name is given in lower case and still selects kWindows1252, while the collation
// name must come back exactly as written. Each option replaces its own default of UTF-8 or root.
TEST(Schema, TextOptions) {
  const TDatabaseDesign design = ParseSchema(
      "table t\nfield a String 4\noption encoding windows-1252\noption collation de_DE\n");
  ASSERT_TRUE(design.extension);
  EXPECT_EQ(design.extension->encoding, TTextEncoding::kWindows1252);
  EXPECT_EQ(design.extension->collation, "de_DE");
}

// Each schema must fail with exactly the message beside it, so the wording, the quoted name and
// the line number are all fixed here. Lines count from 1, and a name is quoted as the faulty line
// spells it: field A after field a is reported as 'A', which also shows that duplicates are found
// without regard to case. The long table name has 33 characters, one more than allowed.
TEST(Schema, NamesTheLineThatIsWrong) {
  const struct {
    const char* schema;
    const char* message;
  } cases[] = {
      {"field a Integer\n", "schema line 1: a table line must come first"},
      {"table t\nfield a Integr\n",
       "schema line 2: 'Integr' is not a field type that can be stored"},
      {"table t\nfield a WideString\n",
       "schema line 2: 'WideString' is not a field type that can be stored"},
      {"table t\nfield a String\n", "schema line 2: a String field needs a size"},
      {"table t\nfield a String 0\n", "schema line 2: size '0' is not a number of 1 or more"},
      {"table t\nfield a Integer\nfield A Integer\n", "schema line 3: field 'A' is defined twice"},
      {"table t\ntable T\n", "schema line 2: table 'T' is defined twice"},
      {"table t\nfield a Integer\nindex i b\n", "schema line 3: table 't' has no field 'b'"},
      {"table t\nfield a Integer\nindex i a sorted\n",
       "schema line 3: unknown index option 'sorted'"},
      {"table t\noption compress LZW\n", "schema line 2: no compression module 'LZW'"},
      {"table t\noption encrypt Blowfish 9\n",
       "schema line 2: unknown cipher mode '9' (0 to 4, FeedbackXor, CBC, CFB8, OFB8 or ECB)"},
      {"table t\ncolumn a\n",
       "schema line 2: unknown statement 'column' (table, field, index or option)"},
      {"table a23456789012345678901234567890123\n",
       "schema line 1: name 'a23456789012345678901234567890123' is longer than 32 characters"},
      {"# nothing\n", "schema line 1: the schema defines no table"},
      {"table t\noption encoding latin1\n",
       "schema line 2: unknown text encoding 'latin1' (UTF-8 or Windows-1252)"},
      {"table t\noption collation xx_NOWHERE\n",
       "schema line 2: unknown collation 'xx_NOWHERE' (an ICU locale name such as root or de_DE)"},
      {"table t\noption collation de DE\n", "schema line 2: expected option collation NAME"},
      {"table t\nfield a Integer exempt x\n",
       "schema line 2: expected field NAME TYPE [SIZE] [exempt]"},
      {"table t\noption sorted\n",
       "schema line 2: expected option compress MODULE, option encrypt MODULE MODE, option "
       "encoding NAME or option collation NAME"},
      {"table t\noption encrypt Enigma CBC\n", "schema line 2: no encryption module 'Enigma'"},
  };
  for (const auto& c : cases) {
    try {
      // A return without an exception is itself a failure, recorded with the schema that was
      // wrongly accepted. The loop then goes on, so one run reports every case that fails this
      // way.
      ParseSchema(c.schema);
      ADD_FAILURE() << c.schema;
    } catch (const TToolError& e) {
      // Both sides are C strings, so EXPECT_STREQ is needed to compare the text; EXPECT_EQ would
      // compare the pointers.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// One line past each limit of the file's layout, named on the line that passes it.
TEST(Schema, NamesTheLimitThatIsPassed) {
  // `count` lines "<before>N<after>", N from 0.
  const auto lines = [](int count, const std::string& before, const std::string& after) {
    std::string text;
    // The running number keeps the names distinct, so the duplicate check cannot fire before the
    // limit under test is reached.
    for (int i = 0; i < count; ++i) text += before + std::to_string(i) + after + "\n";
    return text;
  };
  const std::string nineFields = "table t\n" + lines(9, "field f", " Integer");
  // The schemas are built by concatenation, so each case has to own its text; a const char* would
  // point into a destroyed temporary.
  const struct {
    std::string schema;
    std::string message;
  } cases[] = {
      {lines(257, "table t", ""), "schema line 257: a database has at most 256 tables"},
      {"table t\n" + lines(97, "field f", " Integer"),
       "schema line 98: a table has at most 96 fields"},
      {nineFields + "index i f0,f1,f2,f3,f4,f5,f6,f7,f8\n",
       "schema line 11: an index has at most 8 key fields"},
      {nineFields + lines(9, "index i", " f0"), "schema line 19: a table has at most 8 indexes"},
  };
  for (const auto& c : cases) {
    try {
      ParseSchema(c.schema);
      ADD_FAILURE() << c.message;
    } catch (const TToolError& e) {
      // With std::string on one side this compares text, unlike two C strings.
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace talcdb::tool
