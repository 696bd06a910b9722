#include "spin/windows_1252.h"

#include <gtest/gtest.h>

#include <string>

#include "spin/utf8.h"

namespace spin {
namespace {

TEST(Windows1252, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(CharCount(utf8), 256u);
  std::size_t bad = 0;
  EXPECT_EQ(Utf8ToCp1252(utf8, bad), all);
  EXPECT_EQ(bad, std::string::npos);
  EXPECT_EQ(Cp1252ToUtf8("\x80\x93\x94\x9F\xE9"), "\u20AC\u201C\u201D\u0178\u00E9");
}

TEST(Windows1252, ReportsTheFirstCharacterItCannotHold) {
  std::size_t bad = 0;
  EXPECT_EQ(Utf8ToCp1252("caf\u00E9 \u041F", bad), "");
  EXPECT_EQ(bad, 6u);  // the byte offset of the Cyrillic letter
  EXPECT_EQ(Utf8ToCp1252("\U0001F600", bad), "");
  EXPECT_EQ(bad, 0u);
}

TEST(TextFromFileBytes, ReadsUtf8WhenValidElseTheCodePage) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"plain", "plain"},
      {"\xEF\xBB\xBF\u041F\u0440\u0438\u0432\u0435\u0442", "\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"\u00E9\U0001F600", "\u00E9\U0001F600"},
      {"caf\xE9 \x93q\x94", "caf\u00E9 \u201Cq\u201D"},  // old Windows-1252 file
      {"\xC3\x28", "\u00C3("},                           // broken UTF-8 reads as the code page
      {"\xED\xA0\x80", "\u00ED\u00A0\u20AC"},            // an encoded surrogate is not UTF-8
      {"\xEF\xBB\xBF", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(TextFromFileBytes(c.bytes), c.text);
  }
}

TEST(Utf8, DecodesEncodesAndCounts) {
  const std::u32string chars = U"a\u00E9\u0416\u4E2D\U0001F600e\u0301";
  const std::string utf8 = ToUtf8(chars);
  EXPECT_EQ(utf8.size(), 1u + 2 + 2 + 3 + 4 + 1 + 2);
  EXPECT_EQ(ToUtf32(utf8), chars);
  EXPECT_EQ(CharCount(utf8), chars.size());
  EXPECT_EQ(ByteOffsetOfChar(utf8, 4), 8u);
  EXPECT_EQ(ByteOffsetOfChar(utf8, 99), utf8.size());
  EXPECT_EQ(PreviousCharStart(utf8, 12), 8u);
  // Bad bytes read as U+FFFD one by one, never past the end.
  EXPECT_EQ(ToUtf32("\xF0\x9F\x98"), U"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(ToUtf32("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong '/'
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));    // past U+10FFFF
}

}  // namespace
}  // namespace spin
