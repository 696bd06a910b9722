#include "talcdb/filter/text_case.h"

#include <unicode/uchar.h>

#include "text/text_encoding.h"

namespace talcdb {

using text::AppendUtf8;
using text::kInvalidByteBase;

char32_t UpperCharacter(char32_t c, TTextEncoding encoding) {
  if (encoding == TTextEncoding::kWindows1252 || c >= kInvalidByteBase)
    return c >= 'a' && c <= 'z' ? c - 32 : c;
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
  out.append(utf8.substr(pos));
  return out;
}

std::string ChangeCase(std::string_view text, bool upper, TTextEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  if (encoding == TTextEncoding::kWindows1252) {
    for (char c : text) {
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      out += c;
    }
    return out;
  }
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = NextCharacter(text, pos, encoding);
    if (c >= kInvalidByteBase) {
      out += static_cast<char>(c - kInvalidByteBase);
      continue;
    }
    const auto u = static_cast<UChar32>(c);
    AppendUtf8(static_cast<char32_t>(upper ? u_toupper(u) : u_tolower(u)), out);
  }
  return out;
}

}  // namespace talcdb
