/*
 * Runs filter texts against a record fixture and checks whether the record is accepted, or which
 * exception comes out. Most tests are tables: each row gets a fixture of its own, so a changed
 * record or locale cannot leak into the next row, and the filter text is printed on failure. The
 * remaining checks drive the parser directly, either to show that a text is refused by Parse
 * before any evaluation, or to evaluate one parsed filter repeatedly while the record changes
 * under it.
 */
#include <gtest/gtest.h>

#include "dataproc/database_error.h"
#include "talcdb/filter/filter_errors.h"
#include "talcdb/filter/filter_test_support.h"

namespace talcdb {
namespace {

using testing::CommaLocale;
using testing::DateTime;
using testing::Day;
using testing::Ms;
using testing::TParserFixture;

struct TCase {
  const char* text;
  bool accepted;
};

// Builds the fixture inside the loop, so each case starts from the default record, and streams the
// text because a failure in a table would otherwise not tell which row it was.
void ExpectAll(const TCase* begin, const TCase* end, TFilterOptions options = {}) {
  for (const TCase* c = begin; c != end; ++c) {
    TParserFixture f;
    EXPECT_EQ(f.Accepts(c->text, options), c->accepted) << c->text;
  }
}

// Record: Name 'abcdef', N 5, S 2, W 7, L 10^12, Price 2.5, Cur 1.25.
TEST(FilterEvaluate, PrecedenceAndGrouping) {
  // Each expected value separates one reading from another. With N = 5, N + 2 * 3 gives 11 only if
  // the product binds tighter, and N - 2 - 1 gives 2 only from the left (from the right it would
  // be 4). The literal 2000000000000 does not fit 32 bits, so it is read as a float, while
  // 2147483647 + 1 stays a 32-bit sum.
  const TCase cases[] = {
      {"N = 1 AND N = 2 OR N = 5", true},  // (F and F) or T
      {"N = 5 OR N = 1 AND N = 2", true},  // T or (F and F)
      {"(N = 5 OR N = 1) AND N = 2", false},
      {"NOT N = 1", true},
      {"NOT N = 5 OR N = 5", true},  // (not T) or T
      {"NOT (N = 5 OR N = 5)", false},
      {"N + 2 * 3 = 11", true},
      {"(N + 2) * 3 = 21", true},
      {"N - 2 - 1 = 2", true},  // left to right
      {"N * 2 / 4 = 2.5", true},
      {"N / 2 = 2.5", true},  // always floating
      {"S + W = 9", true},
      {"L * 2 = 2000000000000", true},  // a float literal against a 64-bit integer
      {"L * 2 > 1999999999999.5", true},
      {"Price * 2 = N", true},
      {"Cur + Price = 3.75", true},
      {"N = 5.0", true},
      {"2147483647 + 1 = -2147483648", true},  // 32-bit integers wrap
      {"1E2 = 100", true},
      {"2.5e-1 * 4 = 1", true},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FilterEvaluate, AndOrEvaluateTheirRightOperandOnlyWhenNeeded) {
  // N is 5, so N = 1 settles the AND and N = 5 settles the OR before the division is reached; in
  // the third filter the left side is true and the AND has to divide.
  TParserFixture f;
  EXPECT_FALSE(f.Accepts("N = 1 AND N / 0 = 1"));
  EXPECT_TRUE(f.Accepts("N = 5 OR N / 0 = 1"));
  EXPECT_THROW(f.Accepts("N = 5 AND N / 0 = 1"), EZeroDivide);
  // IN evaluates every element before it compares.
  EXPECT_THROW(f.Accepts("N IN (5, N / 0)"), EZeroDivide);
  // EXPECT_THROW cannot look at the message, hence the try block. ADD_FAILURE reports the case
  // where nothing is thrown, which would otherwise pass silently.
  try {
    f.Accepts("Price / 0 > 1");
    ADD_FAILURE();
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
}

TEST(FilterEvaluate, PartialStringCompares) {
  struct {
    const char* text;
    // Expected results for the default options, for case-insensitive compares and for compares
    // with partial matching switched off. Without partial matching the star is an ordinary
    // character, so 'abcdef' differs from 'abc*' and the <> row turns true only in that column.
    bool plain, ci, noPartial;
  } cases[] = {
      {"Name = 'abc*'", true, true, false},
      {"Name = 'ABC*'", false, true, false},
      {"Name = '*'", true, true, false},
      {"'abc*' = Name", false, false, false},  // the left side's star is a character
      {"Name = 'abcdef'", true, true, true},
      {"Name = 'ABCDEF'", false, true, false},
      {"Name <> 'abc*'", false, false, true},
      {"Name > 'abb*'", true, true, true},
      {"Name < 'abd*'", true, true, true},
      {"Name >= 'abc*'", true, true, true},
      {"Name IN ('x', 'ab*')", true, true, false},
      {"Name = 'abx*'", false, false, false},
      {"Name LIKE 'a%'", true, true, true},
      {"Name LIKE 'A%'", false, true, false},
      {"Memo = 'It''s*'", true, true, false},
      {"Name + Pad = 'abcdef x '", true, true, true},
  };
  for (const auto& c : cases) {
    TParserFixture f;
    EXPECT_EQ(f.Accepts(c.text, {false, false}), c.plain) << c.text;
    EXPECT_EQ(f.Accepts(c.text, {true, false}), c.ci) << c.text << " case-insensitive";
    EXPECT_EQ(f.Accepts(c.text, {false, true}), c.noPartial) << c.text << " no partial";
  }
}

TEST(FilterEvaluate, InListsReadNumbersWithTheLocaleSeparator) {
  // Under the comma locale a blank decides the meaning: "1, 2" is two values, "1,2" is the single
  // number 1.2, and "1,5 , 3" is 1.5 and 3. Under the dot locale "1,2" is two values again.
  struct {
    bool comma;
    double price;
    const char* text;
    bool accepted;
  } cases[] = {
      {true, 1, "Price IN (1, 2)", true},    {true, 2, "Price IN (1, 2)", true},
      {true, 1.2, "Price IN (1, 2)", false}, {true, 1.2, "Price IN (1,2)", true},
      {true, 1, "Price IN (1,2)", false},    {true, 1.5, "Price IN (1,5 , 3)", true},
      {true, 1.5, "Price = 1,5", true},      {false, 1, "Price IN (1,2)", true},
      {false, 2, "Price IN (1,2)", true},    {false, 1.2, "Price IN (1.2, 3)", true},
      {false, 1.5, "Price = 1.5", true},
  };
  for (const auto& c : cases) {
    TParserFixture f(c.comma ? CommaLocale() : testing::DotLocale());
    f.record.Set<double>("Price", c.price);
    EXPECT_EQ(f.Accepts(c.text), c.accepted) << c.text << " price " << c.price;
  }
  TParserFixture dot;
  // With '.' as the separator the number ends at 1, and the comma left over after the complete
  // comparison makes Parse refuse the text.
  EXPECT_THROW(dot.parser.Parse("Price = 1,5"), dataproc::EDatabaseError);
}

// Record: D 2020-03-15, T 10:30:15.250, DT 2020-03-15 10:30:15;
// the clock reads 2026-12-15 09:45.
TEST(FilterEvaluate, DatesTimesAndTheirArithmetic) {
  // Writes a millisecond or day count as a plain integer literal; std::to_string on the double
  // itself would append six decimals.
  auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
  // The texts are std::string because some are assembled at run time. Sample values: 15 days
  // before 2020-03-15 is February 29 of a leap year; 10:30:15.250 plus 750 ms is 10:30:16; DT
  // minus T is midnight less 250 ms, since DT has no milliseconds and T has 250; DT minus D is
  // 37815000 ms.
  const std::pair<std::string, bool> cases[] = {
      {"D = '3/15/2020'", true},
      {"D = ' 3 / 15 / 20 '", true},  // two-digit year in the window
      {"D = '12/15/80'", false},
      {"D > '3/14/2020' AND D < '3/16/2020'", true},
      {"'3/15/2020' = D", true},
      {"D IN ('1/1/2020', '3/15/2020')", true},
      {"D + 1 = '3/16/2020'", true},
      {"D + 1.9 = '3/16/2020'", true},            // fraction dropped
      {"D - 15 = " + n(Day(2020, 2, 29)), true},  // a day number
      {"D - 15.7 = " + n(Day(2020, 2, 29)), true},
      {"D - '3/1/2020' = 14", true},  // days between
      {"T = '10:30:15.250'", true},
      {"T = '10:30:15'", false},
      {"T > '10:30 AM' AND T < '11 am'", true},
      {"T < '10:30 PM' AND T > '12:00:00 AM'", true},
      {"T - '10:30:15' = 250", true},  // milliseconds between
      {"T + 750 = '10:30:16'", true},
      {"T - 250 = " + n(Ms(10, 30, 15)), true},
      {"DT = '3/15/2020 10:30:15'", true},
      {"DT = '3/15/2020 10:30:15 and more'", true},  // text after the time is ignored
      {"DT > D", true},
      {"DT - D = " + n(Ms(10, 30, 15)), true},  // milliseconds since the day began
      {"DT - 1 = " + n(DateTime(2020, 3, 14, 10, 30, 15)), true},
      {"DT - 1.5 = " + n(DateTime(2020, 3, 14, 10, 30, 15)), true},
      {"DT - T = " + n(DateTime(2020, 3, 15) - 250), true},
      {"DT + 1 = '3/16/2020 10:30:15'", true},
      {"DT - '3/15/2020 10:30' = 15000", true},
      {"'3/16/2020' - DT = " + n(DateTime(2020, 3, 16) - DateTime(2020, 3, 15, 10, 30, 15)), true},
      {"YEAR(D) = 2020 AND MONTH(D) = 3 AND DAY(D) = 15", true},
      {"YEAR(DT) = 2020 AND DAY(DT) = 15", true},
      {"HOUR(T) = 10 AND MINUTE(T) = 30 AND SECOND(T) = 15", true},
      {"HOUR(DT) = 10 AND MINUTE(DT) = 30", true},
      {"GETDATE() > DT AND YEAR(GETDATE()) = 2026", true},
      {"HOUR(GETDATE()) = 9", true},
  };
  for (const auto& [text, accepted] : cases) {
    TParserFixture f;
    EXPECT_EQ(f.Accepts(text), accepted) << text;
  }
  // A day count is no date-time literal.
  TParserFixture f;
  // D - 15 has an integer type, so the literal on the right is not converted to a date and the
  // comparison of a number with a text fails during Parse.
  EXPECT_THROW(f.parser.Parse("D - 15 = '2/29/2020'"), dataproc::EDatabaseError);
}

// A record of a UTF-8 file: texts compare, match, change case and are cut
// by characters.
TEST(FilterEvaluate, Utf8Texts) {
  // Name holds seven characters in twelve bytes, so counting bytes would fail here: the fifth
  // character is the first Cyrillic letter, and '___ ___' matches only when each underscore takes
  // a whole character.
  const TCase cases[] = {
      {"UPPER(Name) = '\xC3\x89T\xC3\x89 \xD0\x9C\xD0\x98\xD0\xA0'", true},
      {"LOWER('\xC3\x89T\xC3\x89') = '\xC3\xA9t\xC3\xA9'", true},
      {"SUBSTRING(Name, 2, 3) = 't\xC3\xA9 '", true},
      {"SUBSTRING(Name, 5, 1) = '\xD0\xBC'", true},
      {"Name LIKE '___ ___'", true},
      {"Name LIKE '\xC3\x89%'", false},
      {"Name = 'e\xCC\x81t\xC3\xA9 \xD0\xBC\xD0\xB8\xD1\x80'", true},  // canonically equal
      {"SUBSTRING(Name, 5, 3) > 'zzz'", true},                         // Cyrillic after Latin
      {"Name < 'f'", true},                                            // e-acute next to e
      {"Name = '\xC3\xA9t\xC3\xA9*'", true},                           // partial: four characters
  };
  for (const TCase& c : cases) {
    TParserFixture f;
    // The collation also governs how the filter's own literals are read, so it is in place before
    // the text is parsed.
    f.record.collation = &CollationFor("root", TTextEncoding::kUtf8);
    f.record.SetText("Name", "\xC3\xA9t\xC3\xA9 \xD0\xBC\xD0\xB8\xD1\x80");
    EXPECT_EQ(f.Accepts(c.text), c.accepted) << c.text;
  }
  TParserFixture f;
  f.record.collation = &CollationFor("root", TTextEncoding::kUtf8);
  f.record.SetText("Name", "\xC3\xA9t\xC3\xA9 \xD0\xBC\xD0\xB8\xD1\x80");
  // Case folding must reach beyond ASCII when the option is set; the last line repeats the same
  // compare without it and expects no match.
  TFilterOptions ci;
  ci.caseInsensitive = true;
  EXPECT_TRUE(f.Accepts("Name LIKE '\xC3\x89T%'", ci));
  EXPECT_TRUE(f.Accepts("Name = '\xC3\x89T\xC3\x89 \xD0\x9C\xD0\x98\xD0\xA0'", ci));
  EXPECT_FALSE(f.Accepts("Name = '\xC3\x89T\xC3\x89 \xD0\x9C\xD0\x98\xD0\xA0'"));
}

TEST(FilterEvaluate, DateLiteralsFallBackToTheLocaleForm) {
  TParserFixture f(CommaLocale());  // day.month.year
  EXPECT_TRUE(f.Accepts("D = '15.03.2020'"));
  EXPECT_TRUE(f.Accepts("D = '3/15/2020'"));  // the fixed form first
  EXPECT_TRUE(f.Accepts("T = '10:30:15,250'"));
  // Neither form fits: the fixed form would need a month 15, and the locale form separates with
  // '.' rather than '/'. The literal stays a text, which cannot be compared with a date.
  EXPECT_THROW(f.parser.Parse("D = '15/03/2020'"), dataproc::EDatabaseError);
}

TEST(FilterEvaluate, Functions) {
  // Name has six characters and SUBSTRING counts from 1: start 5 with length 10 stops at the end
  // of the text, start 9 lies past it and gives an empty text, start 0 reads like start 1, and a
  // negative length gives an empty text.
  const TCase cases[] = {
      {"UPPER(Name) = 'ABCDEF'", true},
      {"LOWER('AbC') = 'abc'", true},
      {"UPPER('\xe9t\xe9') = '\xe9T\xe9'", true},  // only ASCII letters change
      {"TRIM(Pad) = 'x'", true},
      {"TRIMLEFT(Pad) = 'x '", true},
      {"TRIMRIGHT(Pad) = ' x'", true},
      {"SUBSTRING(Name, 2, 3) = 'bcd'", true},
      {"SUBSTRING(Name, 5, 10) = 'ef'", true},
      {"SUBSTRING(Name, 9, 1) = ''", true},
      {"SUBSTRING(Name, 0, 2) = 'ab'", true},
      {"SUBSTRING(Name, 1, -1) = ''", true},
      {"UPPER(Memo) LIKE '%LONG%'", true},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FilterEvaluate, FieldsAreReadFromTheRecordAtEachEvaluation) {
  // Parses once and evaluates several times, so a field value cached from the parse or from an
  // earlier evaluation would show up as a wrong result.
  TParserFixture f;
  f.parser.Parse("N > 3 AND Name LIKE 'a%'");
  EXPECT_TRUE(f.parser.Evaluate({}));
  f.record.Set<std::int32_t>("N", 2);
  EXPECT_FALSE(f.parser.Evaluate({}));
  // Makes the first condition true again, so that the following results depend on Name alone.
  f.record.Set<std::int32_t>("N", 4);
  f.record.SetText("Name", "bcd");
  EXPECT_FALSE(f.parser.Evaluate({}));
  f.record.SetText("Name", "");
  EXPECT_FALSE(f.parser.Evaluate({}));
}

// Values outside the calendar (a damaged or made-up date-time) give 0 for
// their parts instead of undefined arithmetic.
TEST(FilterEvaluate, DatePartsOfValuesOutsideTheCalendarAreZero) {
  // 1e300 is far outside the range of a 64-bit integer, while -1.0 lies only just below zero. The
  // hour has no fixed expected value; it only has to stay within 0 to 23.
  for (double dt : {-1e300, 1e300, -1.0, 1e20}) {
    TParserFixture f;
    f.record.Set<double>("DT", dt);
    EXPECT_TRUE(f.Accepts("YEAR(DT) = 0 AND MONTH(DT) = 0 AND DAY(DT) = 0")) << dt;
    EXPECT_TRUE(f.Accepts("HOUR(DT) >= 0 AND HOUR(DT) < 24")) << dt;
  }
}

TEST(FilterEvaluate, BooleansCompareOnlyForEquality) {
  // A bare boolean field is a complete filter, and a comparison in parentheses can itself be an
  // operand: N = 5 is true here, so it equals Active.
  const TCase cases[] = {
      {"Active", true},          {"NOT Active", false},      {"Active = True", true},
      {"Active <> False", true}, {"Active = (N = 5)", true},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace talcdb
