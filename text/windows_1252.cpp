#include "text/windows_1252.h"

#include "text/text_encoding.h"

namespace text {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char b) {
  return b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : static_cast<char32_t>(b);
}

std::optional<unsigned char> UnicodeToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int k = 0; k < 32; ++k) {
    if (kHigh[k] == c) return static_cast<unsigned char>(0x80 + k);
  }
  return std::nullopt;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) AppendUtf8(Cp1252ToUnicode(static_cast<unsigned char>(b)), out);
  return out;
}

namespace {

// Appends text's characters to out as Windows-1252 bytes; the offset of the
// first character the code page lacks (or of a byte that is not valid UTF-8),
// npos when there is none. ASCII, most of any text, is copied in runs.
std::size_t AppendAsCp1252(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t run = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    out.append(text, run, i - run);
    if (i == text.size()) break;
    const std::size_t at = i;
    // A byte that is not valid UTF-8 reads as a code point past the code page.
    const std::optional<unsigned char> b =
        UnicodeToCp1252(NextCharacter(text, i, TTextEncoding::kUtf8));
    if (!b) return at;
    out += static_cast<char>(*b);
  }
  return std::string_view::npos;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view text, std::size_t& bad_at) {
  std::string out;
  out.reserve(text.size());
  bad_at = AppendAsCp1252(text, out);
  if (bad_at != std::string_view::npos) out.clear();
  return out;
}

bool Utf8ToCp1252(std::string_view text, std::string& out) {
  // out keeps its capacity, so a caller converting value after value into
  // one string allocates only when a value outgrows it.
  out.clear();
  if (AppendAsCp1252(text, out) == std::string_view::npos) return true;
  out.clear();
  return false;
}

}  // namespace text
