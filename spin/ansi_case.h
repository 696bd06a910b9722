// Case conversion of the Windows-1252 code page: the upper and lower case
// tables and the upper-case class, one entry per byte value.
//
// The tables are fixed at compile time from the code page's letters, so every
// run of the program converts the same way whatever the machine's locale is.
#pragma once

#include <array>

namespace spin {
namespace ansi_case_detail {

// Calls f(lower, upper) for every letter pair of the code page.
template <typename F>
constexpr void ForEachLetterPair(F f) {
  for (int c = 'a'; c <= 'z'; ++c) f(c, c - 0x20);
  for (int c = 0xE0; c <= 0xFE; ++c) {
    if (c != 0xF7) f(c, c - 0x20);  // 0xF7 is the division sign, 0xD7 the multiplication sign
  }
  f(0x9A, 0x8A);  // s caron
  f(0x9C, 0x8C);  // oe ligature
  f(0x9E, 0x8E);  // z caron
  f(0xFF, 0x9F);  // y diaeresis
}

constexpr std::array<unsigned char, 256> Identity() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  return table;
}

}  // namespace ansi_case_detail

// The upper-case form of every byte value (itself when it has none).
inline constexpr std::array<unsigned char, 256> UpperCaseTable = [] {
  auto table = ansi_case_detail::Identity();
  ansi_case_detail::ForEachLetterPair(
      [&](int lower, int upper) { table[lower] = static_cast<unsigned char>(upper); });
  return table;
}();

// The lower-case form of every byte value (itself when it has none).
inline constexpr std::array<unsigned char, 256> LowerCaseTable = [] {
  auto table = ansi_case_detail::Identity();
  ansi_case_detail::ForEachLetterPair(
      [&](int lower, int upper) { table[upper] = static_cast<unsigned char>(lower); });
  return table;
}();

// True for every byte value that is an upper-case letter.
inline constexpr std::array<bool, 256> UpperCaseClass = [] {
  std::array<bool, 256> table{};
  ansi_case_detail::ForEachLetterPair([&](int, int upper) { table[upper] = true; });
  return table;
}();

constexpr char AnsiUpper(char c) {
  return static_cast<char>(UpperCaseTable[static_cast<unsigned char>(c)]);
}
constexpr char AnsiLower(char c) {
  return static_cast<char>(LowerCaseTable[static_cast<unsigned char>(c)]);
}
constexpr bool IsAnsiUpper(char c) { return UpperCaseClass[static_cast<unsigned char>(c)]; }
// Two characters are upper-case equal when their upper-case forms are.
constexpr bool UpperCaseEqual(char a, char b) { return AnsiUpper(a) == AnsiUpper(b); }

}  // namespace spin
