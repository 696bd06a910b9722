// ASCII letter case, the same whatever the process's locale: names of
// options, encodings, modules and filter keywords, and the case of legacy
// Windows-1252 texts where the filter language changes ASCII letters only.
// Case of every script is Unicode's (char_case.h).
#pragma once

#include <string>
#include <string_view>

namespace text {

// 'a'..'z' to 'A'..'Z'; every other character (byte or code point) as it is.
template <typename Char>
constexpr Char AsciiUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}
// 'A'..'Z' to 'a'..'z'; every other character as it is.
template <typename Char>
constexpr Char AsciiLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Whether a and b are the same text but for the case of ASCII letters.
constexpr bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// The text with its ASCII letters in upper or lower case.
std::string AsciiUpperText(std::string_view text);
std::string AsciiLowerText(std::string_view text);

}  // namespace text
