// Text forms of stored values: every type round-trips, and text that is no
// value of its field is refused with a message that names the field.
#include "tools/talcdb/value_text.h"

#include <gtest/gtest.h>

#include "talcdb/format/field_type.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {
namespace {

constexpr TTextEncoding kCp1252 = TTextEncoding::kWindows1252;
constexpr TTextEncoding kUtf8 = TTextEncoding::kUtf8;

// The text must come back exactly, so the cases are written in the form that dump produces:
// capital hex digits, True and False, milliseconds in full.
TEST(ValueText, RoundTrips) {
  // bytes is the stored length. A string takes its size plus one whatever its text, so "hello" and
  // "" in size 5 both give 6. A memo takes what it holds: three Greek letters of 2 bytes with CR
  // LF between them give 8.
  const struct {
    std::uint8_t type;
    std::int32_t size;
    const char* text;
    std::size_t bytes;
    TTextEncoding encoding = kCp1252;
  } cases[] = {
      {ftString, 5, "hello", 6},
      {ftString, 5, "", 6},
      {ftFixedChar, 3, "a\xC3\xA9z", 4},  // stored as one Windows-1252 byte
      // euro, S caron, Y diaeresis: bytes 0x80 to 0x9F of Windows-1252
      {ftString, 3, "\xE2\x82\xAC\xC5\xA0\xC5\xB8", 4},
      {ftString, 10, "\xD0\x9C\xD0\xB8\xD1\x80\xF0\x9F\x98\x80", 11, kUtf8},  // Cyrillic, emoji
      {ftMemo, 0, "\xCE\xB1\xCE\xB2\r\n\xCE\xB3", 8, kUtf8},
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
    const std::vector<std::uint8_t> stored = ParseValue(field, c.text, c.encoding);
    EXPECT_EQ(stored.size(), c.bytes) << c.text;
    // The type is a std::uint8_t, which a stream would print as a character, hence the int.
    EXPECT_EQ(FormatValue(field, stored.data(), stored.size(), c.encoding), c.text) << int(c.type);
  }
}

TEST(ValueText, StoredForms) {
  const TFieldEntry date{"d", ftDate, 0, false};
  // Read from the low byte up this is 0x000A955A, or 693594: the day number when 0001-01-01 is day
  // 1. Zero is therefore no real date and can stand for one that was never set.
  EXPECT_EQ(ParseValue(date, "1899-12-30", kCp1252),
            (std::vector<std::uint8_t>{0x5A, 0x95, 0x0A, 0x00}));
  const TFieldEntry text{"t", ftString, 4, false};
  EXPECT_EQ(ParseValue(text, "ab", kCp1252), (std::vector<std::uint8_t>{'a', 'b', 0, 0, 0}));
  // The same letter takes one byte in a Windows-1252 file and two in a UTF-8 file; the zeros after
  // it fill the field up to its size plus one.
  EXPECT_EQ(ParseValue(text, "\xC3\xA9", kCp1252), (std::vector<std::uint8_t>{0xE9, 0, 0, 0, 0}));
  EXPECT_EQ(ParseValue(text, "\xC3\xA9", kUtf8), (std::vector<std::uint8_t>{0xC3, 0xA9, 0, 0, 0}));
  const TFieldEntry autoInc{"id", ftAutoInc, 0, false};
  EXPECT_EQ(ParseValue(autoInc, "", kCp1252), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // The first byte is zero and the second is not, so reading the first alone would give False.
  const std::uint8_t anyNonZero[2] = {0, 7};
  EXPECT_EQ(FormatValue({"b", ftBoolean, 0, false}, anyNonZero, 2, kCp1252), "True");
  // A legacy file's bytes come out as UTF-8; a UTF-8 file's invalid bytes as they are.
  const std::uint8_t legacy[3] = {0x80, 'x', 0};
  // The closing zero is not part of the text. In such literals a hex escape takes in the hex
  // digits that follow it, so the x can stand right after \xAC, while a letter from a to f could
  // not.
  EXPECT_EQ(FormatValue({"t", ftString, 2, false}, legacy, 3, kCp1252), "\xE2\x82\xACx");
  const std::uint8_t damaged[3] = {0xFF, 'x', 0};
  EXPECT_EQ(FormatValue({"t", ftString, 2, false}, damaged, 3, kUtf8), "\xFFx");
}

// The expected messages are compared in full, because a user who imports a file has the field name
// and the reason in brackets to go by.
TEST(ValueText, RefusesWhatDoesNotFit) {
  // Several cases sit just past a limit: 32768 is one more than a Smallint holds, and 2023 has no
  // 29 February. The lone byte 0xE9 is a letter in Windows-1252 but incomplete as UTF-8, and input
  // text must be UTF-8 whatever the file's encoding. An empty text is refused for an Integer,
  // though an AutoInc field takes it as 0.
  const struct {
    std::uint8_t type;
    std::int32_t size;
    const char* text;
    const char* message;
    TTextEncoding encoding = kCp1252;
  } cases[] = {
      {ftString, 3, "four", "value 'four' does not fit field 'f' (at most 3 characters)"},
      {ftString, 3, "\xC3\xA9\xC3\xA9",
       "value '\xC3\xA9\xC3\xA9' does not fit field 'f' (at most 3 bytes of UTF-8)", kUtf8},
      {ftString, 9, "\xD0\x9C\xD0\xB8\xD1\x80",
       "value '\xD0\x9C\xD0\xB8\xD1\x80' does not fit field 'f' (UTF-8 text that Windows-1252 "
       "can hold)"},
      {ftMemo, 0, "\xF0\x9F\x98\x80",
       "value '\xF0\x9F\x98\x80' does not fit field 'f' (UTF-8 text that Windows-1252 can hold)"},
      {ftString, 9, "bad \xE9",
       "value 'bad \xE9' does not fit field 'f' (UTF-8 text that Windows-1252 can hold)"},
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
      ParseValue({"f", c.type, c.size, false}, c.text, c.encoding);
      // Reached when ParseValue accepts the text; without this line such a case would pass
      // unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const TToolError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ValueText, Escapes) {
  const std::string raw = "a\\b\tc\rd\ne";
  EXPECT_EQ(Escape(raw), "a\\\\b\\tc\\rd\\ne");
  // Escape doubles the backslash, so Unescape can tell it from the start of another escape and
  // gives back the four special characters unchanged.
  EXPECT_EQ(Unescape(Escape(raw)), raw);
  EXPECT_THROW(Unescape("bad\\x"), TToolError);
  EXPECT_THROW(Unescape("trailing\\"), TToolError);
}

}  // namespace
}  // namespace talcdb::tool
