// The text of a plain-text file, whatever encoding it came in: UTF-8 (a
// leading byte-order mark dropped), UTF-16 when it starts with a byte-order
// mark of either byte order, else Windows-1252, which decodes every byte
// string. A reader that should tell the user when the bytes were probably
// neither asks FileText::doubtful.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

enum class FileTextEncoding : std::uint8_t { kUtf8, kUtf16, kWindows1252 };

struct FileText {
  std::string text;  // UTF-8
  FileTextEncoding encoding = FileTextEncoding::kUtf8;
  // The bytes are probably in another encoding: read as Windows-1252, they
  // hold one of its five undefined bytes or a control character other than
  // tab, line feed, form feed, carriage return and the old end-of-file mark
  // (a NUL is typical of UTF-16 without a mark); read as UTF-16, a
  // surrogate was unpaired or a byte was left over (each such unit reads as
  // U+FFFD).
  bool doubtful = false;
};

FileText DecodeFileText(std::string_view bytes);

// DecodeFileText(bytes).text.
std::string TextFromFileBytes(std::string_view bytes);

}  // namespace text
