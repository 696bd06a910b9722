/*
 * Maps case by trying three sources in order: ASCII directly, then the Windows-1252 tables, then
 * ICU for the remaining characters. The order matters, since ICU would give other results for some
 * characters of the code page.
 */
#include "spin/char_case.h"

#include <unicode/uchar.h>

#include "spin/ansi_case.h"
#include "text/ascii_case.h"
#include "text/windows_1252.h"

namespace spin {
namespace {

// The code page's own mapping, when `c` is one of its characters.
template <typename Map>
bool MapInCodePage(char32_t c, Map map, char32_t& out) {
  // On false `out` is left unset, so callers read it only after true.
  const std::optional<unsigned char> b = text::UnicodeToCp1252(c);
  if (!b) return false;
  out = text::Cp1252ToUnicode(static_cast<unsigned char>(map(static_cast<char>(*b))));
  return true;
}

}  // namespace

char32_t UpperCase(char32_t c) {
  if (c < 0x80) return text::AsciiUpper(c);
  char32_t out;
  if (MapInCodePage(c, AnsiUpper, out)) return out;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerCase(char32_t c) {
  if (c < 0x80) return text::AsciiLower(c);
  char32_t out;
  if (MapInCodePage(c, AnsiLower, out)) return out;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return text::AsciiLower(c);
  // Within the code page, two letters are equal when their capitals are.
  char32_t out;
  // Taking the capital first makes both cases meet: 'é' and 'É' both fold from 'É'.
  if (MapInCodePage(c, AnsiUpper, out))
    return u_foldCase(static_cast<UChar32>(out), U_FOLD_CASE_DEFAULT);
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

bool IsUpperCase(char32_t c) { return LowerCase(c) != c; }

CharClass ClassOf(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  // Tested before the category, because tab and line feed are white space by property but controls
  // by category.
  if (u_isUWhiteSpace(cp)) return CharClass::kSpace;
  const int32_t mask = U_GET_GC_MASK(cp);
  if (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) {
    return CharClass::kWord;
  }
  return CharClass::kOther;
}

}  // namespace spin
