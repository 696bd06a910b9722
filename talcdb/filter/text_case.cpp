/*
 * Maps text to upper or lower case by decoding it with NextCharacter, passing code points to ICU
 * and encoding the result again, while Windows-1252 goes to the ASCII helpers instead.
 */
#include "talcdb/filter/text_case.h"

#include <unicode/uchar.h>

#include "text/ascii_case.h"
#include "text/text_encoding.h"

namespace talcdb {

using text::AppendUtf8;
using text::kInvalidByteBase;

char32_t UpperCharacter(char32_t c, TTextEncoding encoding) {
  // Values from kInvalidByteBase up stand for single bytes, not code points, so they must not
  // reach ICU.
  if (encoding == TTextEncoding::kWindows1252 || c >= kInvalidByteBase)
    return ::text::AsciiUpper(c);
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

bool StartsWithCapital(std::string_view utf8) {
  if (utf8.empty()) return false;
  std::size_t pos = 0;
  const char32_t c = NextCharacter(utf8, pos, TTextEncoding::kUtf8);
  if (c >= kInvalidByteBase) return false;
  return u_isupper(static_cast<UChar32>(c)) || u_istitle(static_cast<UChar32>(c));
}

std::string UpperFirstCharacter(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::size_t pos = 0;
  const char32_t c = NextCharacter(utf8, pos, TTextEncoding::kUtf8);
  if (c >= kInvalidByteBase) return std::string(utf8);
  std::string out;
  AppendUtf8(static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))), out);
  // NextCharacter has moved pos past the first character, so the rest is copied byte for byte.
  out.append(utf8.substr(pos));
  return out;
}

std::string ChangeCase(std::string_view text, bool upper, TTextEncoding encoding) {
  if (encoding == TTextEncoding::kWindows1252)
    return upper ? ::text::AsciiUpperText(text) : ::text::AsciiLowerText(text);
  std::string out;
  // The size is an estimate, as a mapped character can differ in length: U+0131 takes two bytes,
  // its capital "I" one.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = NextCharacter(text, pos, encoding);
    if (c >= kInvalidByteBase) {
      // Taking the base off gives back the original byte, which is copied without encoding it.
      out += static_cast<char>(c - kInvalidByteBase);
      continue;
    }
    const auto u = static_cast<UChar32>(c);
    AppendUtf8(static_cast<char32_t>(upper ? u_toupper(u) : u_tolower(u)), out);
  }
  return out;
}

}  // namespace talcdb
