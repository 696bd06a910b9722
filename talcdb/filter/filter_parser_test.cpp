/*
 * Drives the filter parser with short texts and checks either the verdict on a fixed sample record
 * or the exact wording of the error. Most tests walk a table and build a new TParserFixture for
 * each row, so a refused text cannot influence the next one. Refusals come from Parse alone; texts
 * that must work go through Accepts, which parses and then evaluates. The fixture pins locale and
 * clock, so the results do not depend on the machine.
 */
#include "talcdb/filter/filter_parser.h"

#include <gtest/gtest.h>

#include "dataproc/database_error.h"
#include "talcdb/filter/filter_errors.h"
#include "talcdb/filter/filter_test_support.h"

namespace talcdb {
namespace {

using testing::TParserFixture;

struct TErrorCase {
  const char* text;
  const char* message;
};

// Every message of the language, each from the construct that raises it.
TEST(FilterParser, ErrorsCarryTheirExactMessages) {
  const TErrorCase cases[] = {
      {"N = 1 # 2", "Invalid filter expression character: '#'"},
      {"/* open * N = 1", "Invalid filter expression character: ' '"},
      {"/* never closed", "Invalid filter expression character: ''"},
      {"Name = 'abc", "Unterminated string constant"},
      {"Name = 'it''", "Unterminated string constant"},
      {"[Name = 'abc'", "Unterminated field name"},
      {"N IN 1, 2", "'(' expected but '1' found"},
      {"N IN (1, 2", "')' or ',' expected but nothing found"},
      {"N IN (1,", "')' expected but nothing found"},
      {"N IN (1 2)", "')' or ',' expected but '2' found"},
      {"N IN ()", "IN predicate list may not be empty"},
      {"(N = 1", "')' expected but nothing found"},
      {"(N = 1 N", "')' expected but 'N' found"},
      {"UPPER(Name Name) = 'A'", "')' or ',' expected but 'Name' found"},
      {"'A' = UPPER(Name", "')' or ',' expected but nothing found"},
      {"N = ", "Expression expected but nothing found"},
      {"N = )", "Expression expected but ')' found"},
      {"N = 1 AND -2 = N", "Expression expected but '-' found"},
      {"N = 1 N = 2", "Filter expression incorrectly terminated"},
      {"N = 1 = 1", "Filter expression incorrectly terminated"},
      {"N = 1)", "Filter expression incorrectly terminated"},
      {"Nope = 1", "Field 'Nope' not found"},
      {"[No pe] = 1", "Field 'No pe' not found"},
      {"GETDATE = 1", "Field 'GETDATE' not found"},
      {"NOT NOT Active", "Field 'NOT' not found"},
  };
  for (const TErrorCase& c : cases) {
    TParserFixture f;
    try {
      f.parser.Parse(c.text);
      // ADD_FAILURE records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const dataproc::EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
    EXPECT_FALSE(f.parser.HasExpression()) << c.text;
  }
}

TEST(FilterParser, TypeRulesRefuseMismatches) {
  // Parse alone must refuse these; nothing is evaluated. A wrong number of arguments, as in
  // "SUBSTRING(Name, 1)", and a text that is no date, as in "D = 'not a date'", count as type
  // mismatches too. "Name" and "N + 1" are well formed but yield no boolean, so they cannot be a
  // whole filter.
  const char* cases[] = {
      "Name = 1",
      "N = Active",
      "Active < True",
      "N + D = 1",
      "D * 2 = 1",
      "Active + 1 = 1",
      "Name LIKE N",
      "N LIKE 'a'",
      "N IN (1, 'a')",
      "D IN ('not a date')",
      "D = 'not a date'",
      "Name + N = 'a'",
      "Name - 'a' = 'b'",
      "N AND Active",
      "NOT N",
      "Active OR Name",
      "UPPER(N) = 'A'",
      "UPPER(Name, Name) = 'A'",
      "UPPER() = 'A'",
      "SUBSTRING(Name, N, 3) = 'abc'",
      "SUBSTRING(Name, 1, 2.5) = 'abc'",
      "SUBSTRING(Name, 1) = 'abc'",
      "YEAR(T) = 1",
      "HOUR(D) = 1",
      "GETDATE(1) = DT",
      "Name",
      "N + 1",
      "'1/2/2020' + 1 = D",
  };
  for (const char* text : cases) {
    TParserFixture f;
    try {
      f.parser.Parse(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const dataproc::EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Type mismatch in expression") << text;
    }
  }
}

// The scanner gathers number characters without checking their order, so a malformed literal
// reaches the conversion in one piece and is quoted whole. In "1e+" the sign belongs to the
// literal because it follows the 'e'; in "N = -" the '-' follows an operator and so starts a
// number.
TEST(FilterParser, NumberThatIsNoNumberIsAConversionError) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"N = 1E", "'1E' is not a valid floating point value"},
      {"N = 1.2.3", "'1.2.3' is not a valid floating point value"},
      {"N = -", "'-' is not a valid floating point value"},
      {"N = 1e+", "'1e+' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    TParserFixture f;
    try {
      f.parser.Parse(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

// Verdicts rest on the sample record: N is 5, Name is 'abcdef' and Active is true. Rows expecting
// false show that the text was really evaluated, not merely parsed.
TEST(FilterParser, ScansCommentsQuotesFieldsAndKeywords) {
  struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"/* note */ N = 5", true},
      {"N = /**/ 5", true},
      {"Name = 'abcdef'", true},
      {"name = 'abcdef'", true},
      {"[Name] = 'abcdef'", true},
      {"Memo = 'It''s a long memo'", true},
      {"Name like 'ab%'", true},
      {"N in (4, 5)", true},
      {"n = 5 and not n = 4 or false", true},
      {"Active = TRUE", true},
      {"Active = false", false},
      {"N=5", true},
      {"N<>5", false},
      {"N>=5 AND N<=5 AND NOT N<5 AND NOT N>5", true},
      {"\t\r\nN\n=\n5\n", true},
      {"'ABCDEF' = UPPER(Name,", true},
      {"LOWER(UPPER(Name)) = Name", true},
      {"GETDATE() > DT", true},
      {"GETDATE ( ) > DT", true},
  };
  for (const auto& c : cases) {
    TParserFixture f;
    EXPECT_EQ(f.Accepts(c.text), c.accepted) << c.text;
  }
}

// A string constant is never cut: up to 256 bytes it is compared whole,
// and a longer one is refused with the limit, even where a cut one would
// have matched (a LIKE pattern whose first 256 bytes are "%").
TEST(FilterParser, StringConstantsPastTheLimitAreRefused) {
  TParserFixture f;
  // The value is 255 letters and one apostrophe, exactly 256 bytes. The literal spells the
  // apostrophe as two quotes, so this passes only if the limit counts the bytes after doubled
  // quotes are joined.
  f.record.SetText("Name", std::string(255, 'a') + "'");
  EXPECT_TRUE(f.Accepts("Name = '" + std::string(255, 'a') + "'''"));
  // The bytes column is the full length of the constant, not the point where the limit was passed:
  // 256 letters plus one joined apostrophe give 257, and 256 '%' plus "zzz" give 259.
  const struct {
    std::string text;
    std::size_t bytes;
  } refused[] = {
      {"Name = '" + std::string(257, 'a') + "'", 257},
      {"Name = '" + std::string(256, 'a') + "'''", 257},
      {"Name LIKE '" + std::string(256, '%') + "zzz'", 259},
      {"'" + std::string(1000, 'x') + "' = Name", 1000},
  };
  for (const auto& c : refused) {
    TParserFixture g;
    try {
      g.parser.Parse(c.text);
      ADD_FAILURE() << c.bytes << " bytes accepted";
    } catch (const dataproc::EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "String constant of " + std::to_string(c.bytes) +
                                           " bytes is longer than the limit of 256 bytes");
    }
  }
}

// Evaluation recurses over the tree, so deep texts are refused, not run
// into the end of the stack.
TEST(FilterParser, DeepNestingIsRefused) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Both nesting and long chains must hit the limit: the AND and '+' rows have no parentheses, yet
  // their trees grow with each operator. The UPPER and IN rows are never closed, so the expected
  // message also shows that depth is checked before the missing ')' is noticed.
  const std::string texts[] = {
      repeat("(", 100000) + "N = 5" + repeat(")", 100000),
      "N = 5" + repeat(" AND N = 5", 100000),
      "N = 0" + repeat(" + 1", 100000),
      repeat("UPPER(", 100000) + "Name",
      repeat("Active IN (", 100000) + "True",
  };
  for (const std::string& text : texts) {
    TParserFixture f;
    try {
      f.parser.Parse(text);
      ADD_FAILURE() << text.substr(0, 40) << " was accepted";
    } catch (const dataproc::EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Filter expression nested too deeply") << text.substr(0, 40);
    }
  }
  // The limit must leave room for real filters: 300 parentheses and a chain of 300 ANDs still
  // parse and evaluate.
  TParserFixture f;
  EXPECT_TRUE(f.Accepts(repeat("(", 300) + "N = 5" + repeat(")", 300)));
  EXPECT_TRUE(f.Accepts("N = 5" + repeat(" AND N = 5", 300)));
}

// The same parser is used twice on purpose: the tree of the first, successful parse must be gone
// after the second one fails, or a caller could go on filtering by the old expression.
TEST(FilterParser, FailedParseLeavesNoExpression) {
  TParserFixture f;
  f.parser.Parse("N = 5");
  EXPECT_THROW(f.parser.Parse("N = "), dataproc::EDatabaseError);
  EXPECT_FALSE(f.parser.HasExpression());
}

}  // namespace
}  // namespace talcdb
