// ASCII letter case: only 'A'..'Z' and 'a'..'z' change, for bytes and code
// points alike, whatever the locale; the neighbours of the letter ranges and
// every letter beyond ASCII stay as they are.
#include "text/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(AsciiCase, ChangesAsciiLettersOnly) {
  const struct {
    char32_t c, upper, lower;
  } cases[] = {
      {'a', 'A', 'a'},          {'z', 'Z', 'z'},    {'A', 'A', 'a'},    {'Z', 'Z', 'z'},
      {'`', '`', '`'},          {'{', '{', '{'},    {'@', '@', '@'},    {'[', '[', '['},
      {'0', '0', '0'},          {0xE9, 0xE9, 0xE9}, {0xC9, 0xC9, 0xC9}, {0x0131, 0x0131, 0x0131},
      {0x0430, 0x0430, 0x0430},  // Cyrillic a
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(AsciiUpper(c.c), c.upper);
    EXPECT_EQ(AsciiLower(c.c), c.lower);
    if (c.c < 0x100) {
      const char byte = static_cast<char>(c.c);
      EXPECT_EQ(AsciiUpper(byte), static_cast<char>(c.upper));
      EXPECT_EQ(AsciiLower(byte), static_cast<char>(c.lower));
    }
  }
}

TEST(AsciiCase, ComparesAndChangesTexts) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"LIKE", "like", true}, {"Utf-8", "uTF-8", true}, {"IN", "INN", false},
      {"", "", true},         {"\xE9", "\xC9", false},  {"a_b", "A_B", true},
      {"@", "`", false},      {"ZLIB", "zlib", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(AsciiEqualNoCase(c.a, c.b), c.equal);
    EXPECT_EQ(AsciiEqualNoCase(c.b, c.a), c.equal);
  }
  EXPECT_EQ(AsciiLowerText("Windows-1252 \xC9T\xC9"), "windows-1252 \xC9t\xC9");
  EXPECT_EQ(AsciiUpperText("caf\xC3\xA9 mix"), "CAF\xC3\xA9 MIX");
}

}  // namespace
}  // namespace text
