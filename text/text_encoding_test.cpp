// The two text encodings: characters read, counted and cut, invalid UTF-8
// taken byte by byte, and conversions between Windows-1252 and UTF-8.
#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include "text/windows_1252.h"

namespace text {
namespace {

constexpr TTextEncoding kUtf8 = TTextEncoding::kUtf8;
constexpr TTextEncoding kCp1252 = TTextEncoding::kWindows1252;

TEST(TextEncoding, CountsAndCutsCharacters) {
  const struct {
    std::string text;
    std::size_t characters;  // in UTF-8
    std::size_t maxBytes;
    std::size_t cut;  // bytes kept by CutAtCharacter(maxBytes)
  } cases[] = {
      {"abc", 3, 2, 2},
      {"a\xC3\xA9", 2, 2, 1},                 // never half of e-acute
      {"\xE2\x82\xAC\xE2\x82\xAC", 2, 5, 3},  // euro signs
      {"\xF0\x9F\x98\x80", 1, 3, 0},          // an emoji is all or nothing
      {"e\xCC\x81", 2, 2, 1},                 // a combining mark is a character
      {"\xFF\xFE", 2, 1, 1},                  // invalid bytes count one each
      {"\xC3", 1, 1, 1},                      // a lone lead byte too
      {"\xE2\x82", 2, 1, 1},                  // a cut sequence is two bytes
      {"\xC0\xAF", 2, 1, 1},                  // an overlong form is invalid
      {"\xED\xA0\x80", 3, 2, 2},              // so is a surrogate
      {"\xF4\x90\x80\x80", 4, 9, 4},          // and a code point past U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharacterCount(c.text, kUtf8), c.characters) << c.text;
    EXPECT_EQ(CutAtCharacter(c.text, c.maxBytes, kUtf8), c.cut) << c.text;
    EXPECT_EQ(CutAtCharacter(c.text, c.maxBytes, kCp1252), std::min(c.maxBytes, c.text.size()));
    EXPECT_EQ(CharacterPrefix(c.text, c.characters, kUtf8), c.text.size());
    EXPECT_EQ(CharacterPrefix(c.text, 0, kUtf8), 0u);
  }
}

TEST(TextEncoding, DecodesToUtf16) {
  std::u16string out;
  DecodeToUtf16("a\xF0\x9F\x98\x80", kUtf8, out);
  EXPECT_EQ(out, u"a\U0001F600");
  DecodeToUtf16("\x80\xE9", kCp1252, out);
  EXPECT_EQ(out, u"\u20AC\u00E9");
  // Invalid bytes stand for characters of their own, in byte order.
  DecodeToUtf16("\xFE", kUtf8, out);
  std::u16string ff;
  DecodeToUtf16("\xFF", kUtf8, ff);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_LT(out, ff);
}

TEST(TextEncoding, ConvertsBetweenTheEncodings) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  std::string back;
  ASSERT_TRUE(Utf8ToCp1252(utf8, back));
  EXPECT_EQ(back, all);                          // every byte round-trips, the undefined ones too
  EXPECT_FALSE(Utf8ToCp1252("\xD0\x9C", back));  // Cyrillic
  EXPECT_FALSE(Utf8ToCp1252("\xE9", back));      // not UTF-8
  EXPECT_TRUE(Utf8ToStored("\xD0\x9C", kUtf8, back));
  EXPECT_EQ(back, "\xD0\x9C");
  EXPECT_EQ(StoredToUtf8("\x80", kCp1252), "\xE2\x82\xAC");
  EXPECT_EQ(StoredToUtf8("\x80", kUtf8), "\x80");
}

}  // namespace
}  // namespace text
