// Text forms of stored values: every type round-trips, and text that is no
// value of its field is refused with a message that names the field.
#include "tools/talcdb/value_text.h"

#include <gtest/gtest.h>

#include "talcdb/format/field_type.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {
namespace {

TEST(ValueText, RoundTrips) {
  const struct {
    std::uint8_t type;
    std::int32_t size;
    const char* text;
    std::size_t bytes;
  } cases[] = {
      {ftString, 5, "hello", 6},
      {ftString, 5, "", 6},
      {ftFixedChar, 3, "a\xe9z", 4},
      {ftSmallint, 0, "-32768", 2},
      {ftWord, 0, "65535", 2},
      {ftInteger, 0, "-2147483648", 4},
      {ftAutoInc, 0, "17", 4},
      {ftLargeint, 0, "9223372036854775807", 8},
      {ftBoolean, 0, "True", 2},
      {ftBoolean, 0, "False", 2},
      {ftFloat, 0, "0.1", 8},
      {ftCurrency, 0, "-12.75", 8},
      {ftDate, 0, "1899-12-30", 4},
      {ftDate, 0, "2024-02-29", 4},
      {ftDate, 0, "", 4},
      {ftTime, 0, "23:59:59.999", 4},
      {ftTime, 0, "00:00:00.000", 4},
      {ftDateTime, 0, "0001-01-01 12:00:00.250", 8},
      {ftDateTime, 0, "", 8},
      {ftMemo, 0, "line one\r\nline two", 18},
      {ftBlob, 0, "00FF10", 3},
      {ftGraphic, 0, "", 0},
  };
  for (const auto& c : cases) {
    const TFieldEntry field{"f", c.type, c.size, false};
    const std::vector<std::uint8_t> stored = ParseValue(field, c.text);
    EXPECT_EQ(stored.size(), c.bytes) << c.text;
    EXPECT_EQ(FormatValue(field, stored.data(), stored.size()), c.text) << int(c.type);
  }
}

TEST(ValueText, StoredForms) {
  const TFieldEntry date{"d", ftDate, 0, false};
  EXPECT_EQ(ParseValue(date, "1899-12-30"), (std::vector<std::uint8_t>{0x5A, 0x95, 0x0A, 0x00}));
  const TFieldEntry text{"t", ftString, 4, false};
  EXPECT_EQ(ParseValue(text, "ab"), (std::vector<std::uint8_t>{'a', 'b', 0, 0, 0}));
  const TFieldEntry autoInc{"id", ftAutoInc, 0, false};
  EXPECT_EQ(ParseValue(autoInc, ""), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  const std::uint8_t anyNonZero[2] = {0, 7};
  EXPECT_EQ(FormatValue({"b", ftBoolean, 0, false}, anyNonZero, 2), "True");
}

TEST(ValueText, RefusesWhatDoesNotFit) {
  const struct {
    std::uint8_t type;
    std::int32_t size;
    const char* text;
    const char* message;
  } cases[] = {
      {ftString, 3, "four", "value 'four' does not fit field 'f' (at most 3 characters)"},
      {ftSmallint, 0, "32768", "value '32768' does not fit field 'f' (Smallint)"},
      {ftWord, 0, "-1", "value '-1' does not fit field 'f' (Word)"},
      {ftInteger, 0, "12x", "value '12x' does not fit field 'f' (Integer)"},
      {ftInteger, 0, "", "value '' does not fit field 'f' (Integer)"},
      {ftBoolean, 0, "yes", "value 'yes' does not fit field 'f' (True or False)"},
      {ftFloat, 0, "1e999", "value '1e999' does not fit field 'f' (a decimal number)"},
      {ftDate, 0, "2023-02-29", "value '2023-02-29' does not fit field 'f' (a date YYYY-MM-DD)"},
      {ftTime, 0, "24:00:00", "value '24:00:00' does not fit field 'f' (a time HH:MM:SS.mmm)"},
      {ftDateTime, 0, "2024-01-01",
       "value '2024-01-01' does not fit field 'f' (a date and time YYYY-MM-DD HH:MM:SS.mmm)"},
      {ftBlob, 0, "ABC", "value 'ABC' does not fit field 'f' (hexadecimal bytes)"},
      {ftBlob, 0, "GG", "value 'GG' does not fit field 'f' (hexadecimal bytes)"},
  };
  for (const auto& c : cases) {
    try {
      ParseValue({"f", c.type, c.size, false}, c.text);
      ADD_FAILURE() << c.text;
    } catch (const TToolError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ValueText, Escapes) {
  const std::string raw = "a\\b\tc\rd\ne";
  EXPECT_EQ(Escape(raw), "a\\\\b\\tc\\rd\\ne");
  EXPECT_EQ(Unescape(Escape(raw)), raw);
  EXPECT_THROW(Unescape("bad\\x"), TToolError);
  EXPECT_THROW(Unescape("trailing\\"), TToolError);
}

}  // namespace
}  // namespace talcdb::tool
