/*
 * Tries the encodings in a fixed order and returns UTF-8 whichever fits. A UTF-16 mark decides
 * first, then the whole text is checked as UTF-8, and what fails both goes to Windows-1252, so
 * that fallback must stay last. Only the UTF-16 and Windows-1252 paths can set doubtful.
 */
#include "text/file_text.h"

#include "text/text_encoding.h"
#include "text/windows_1252.h"

namespace text {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

FileText FromUtf16(std::string_view bytes, bool bigEndian) {
  FileText file;
  file.encoding = FileTextEncoding::kUtf16;
  file.text.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (first << 8) | second : (second << 8) | first;
  };
  std::size_t i = 0;
  // Needs two bytes at i, so an odd length ends the loop with i on the last byte, which is handled
  // below.
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A joined pair is 0x10000 or more by now, so only a lone surrogate gets here; the unit after
    // it is still read on its own.
    if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
      file.doubtful = true;
    }
    AppendUtf8(c, file.text);
  }
  if (i < bytes.size()) {
    AppendUtf8(0xFFFD, file.text);
    file.doubtful = true;
  }
  return file;
}

bool PlausiblyWindows1252(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return false;
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0x1A) return false;
    if (b == 0x7F) return false;
  }
  return true;
}

}  // namespace

FileText DecodeFileText(std::string_view bytes) {
  // substr shortens to what is there, so input shorter than a mark compares unequal.
  if (bytes.substr(0, kUtf16LittleMark.size()) == kUtf16LittleMark) {
    return FromUtf16(bytes.substr(kUtf16LittleMark.size()), false);
  }
  if (bytes.substr(0, kUtf16BigMark.size()) == kUtf16BigMark) {
    return FromUtf16(bytes.substr(kUtf16BigMark.size()), true);
  }
  FileText file;
  if (IsValidUtf8(bytes)) {
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
    file.text = std::string(bytes);
    return file;
  }
  file.encoding = FileTextEncoding::kWindows1252;
  file.text = Cp1252ToUtf8(bytes);
  file.doubtful = !PlausiblyWindows1252(bytes);
  return file;
}

std::string TextFromFileBytes(std::string_view bytes) { return DecodeFileText(bytes).text; }

}  // namespace text
