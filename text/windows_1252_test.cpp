#include "text/windows_1252.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_encoding.h"

namespace text {
namespace {

TEST(Windows1252, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(CharacterCount(utf8, TTextEncoding::kUtf8), 256u);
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
  EXPECT_EQ(Utf8ToCp1252("ab\xE9", bad), "");  // a byte that is not UTF-8 has no place either
  EXPECT_EQ(bad, 2u);
  std::string out;
  EXPECT_FALSE(Utf8ToCp1252("ab\xE9", out));
  EXPECT_TRUE(Utf8ToCp1252("\u20AC\u0081", out));
  EXPECT_EQ(out, "\x80\x81");
}

// Converting value after value into one string: each result is that value
// alone, whatever the string held, and a value that fails leaves it empty.
TEST(Windows1252, ConvertsIntoAStringThatHeldAnotherValue) {
  std::string out = "a much longer value converted before";
  ASSERT_TRUE(Utf8ToCp1252("x\u00E9y", out));
  EXPECT_EQ(out, "x\xE9y");
  ASSERT_TRUE(Utf8ToCp1252("\u20ACabc\u2019s", out));  // ASCII runs between other characters
  EXPECT_EQ(out,
            "\x80"
            "abc\x92s");
  ASSERT_TRUE(Utf8ToCp1252("", out));
  EXPECT_EQ(out, "");
  out = "old";
  EXPECT_FALSE(Utf8ToCp1252("ok \u041F", out));
  EXPECT_EQ(out, "");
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

}  // namespace
}  // namespace text
