#include "text/file_text.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(FileText, ReadsEachEncodingAndTellsWhenTheBytesAreDoubtful) {
  using E = FileTextEncoding;
  struct Case {
    std::string bytes;
    std::string text;
    E encoding;
    bool doubtful;
  } cases[] = {
      {"plain\r\n", "plain\r\n", E::kUtf8, false},
      {"\xEF\xBB\xBF\u00E9t\u00E9", "\u00E9t\u00E9", E::kUtf8, false},
      {std::string("\0a", 2), std::string("\0a", 2), E::kUtf8, false},  // valid UTF-8 is trusted
      // UTF-16 with its mark, either byte order, with a pair for U+1F600.
      {std::string("\xFF\xFEh\0\xE9\0\x3D\xD8\x00\xDE", 10), "h\u00E9\U0001F600", E::kUtf16, false},
      {std::string("\xFE\xFF\0h\0\xE9\xD8\x3D\xDE\x00", 10), "h\u00E9\U0001F600", E::kUtf16, false},
      {"\xFF\xFE", "", E::kUtf16, false},
      // An unpaired surrogate or a byte left over reads as U+FFFD.
      {std::string("\xFF\xFE\x3D\xD8x\0", 6), "\uFFFDx", E::kUtf16, true},
      {std::string("\xFF\xFE\x00\xDC", 4), "\uFFFD", E::kUtf16, true},
      {std::string("\xFF\xFEx\0y", 5), "x\uFFFD", E::kUtf16, true},
      // Windows-1252: plausible, or not.
      {"caf\xE9 \x93q\x94\t\f\x1A", "caf\u00E9 \u201Cq\u201D\t\f\x1A", E::kWindows1252, false},
      {"\xE9\x81", "\u00E9\u0081", E::kWindows1252, true},  // undefined in the code page
      {std::string("h\0\xE9\0", 4), std::string("h\0\u00E9\0", 5), E::kWindows1252, true},
      {"\xE9\x01", "\u00E9\x01", E::kWindows1252, true},
      {"\xE9\x7F", "\u00E9\x7F", E::kWindows1252, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const FileText file = DecodeFileText(c.bytes);
    EXPECT_EQ(file.text, c.text);
    EXPECT_EQ(file.encoding, c.encoding);
    EXPECT_EQ(file.doubtful, c.doubtful);
    EXPECT_EQ(TextFromFileBytes(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace text
