// UTF-8 inside the program: decoding, encoding, counting and stepping back
// over characters, bad bytes one by one.
#include "spin/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace spin {
namespace {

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
