// UTF-8, the form every text takes inside the program: decoding and encoding
// one character, conversion to and from UTF-32, and counting characters.
//
// A character is one Unicode code point. Texts inside the program are valid
// UTF-8 (the file readers and the desktop adapter convert at the edge); where
// bytes that are not UTF-8 reach a decoder anyway, each bad byte reads as
// U+FFFD, so no decoder ever reads past the end or loops.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace spin {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// True for a byte that starts a character (every byte but 10xxxxxx).
constexpr bool IsLeadByte(char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }

// The character that starts at byte `i` of `s`; `i` moves past it.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);
// The start of the character that ends at byte `i` (i > 0).
std::size_t PreviousCharStart(std::string_view s, std::size_t i);
void AppendUtf8(std::string& out, char32_t c);

std::u32string ToUtf32(std::string_view s);
std::string ToUtf8(std::u32string_view s);

// The number of characters of `s`.
std::size_t CharCount(std::string_view s);
// The byte offset of character `index` (clamped to the end of `s`).
std::size_t ByteOffsetOfChar(std::string_view s, std::size_t index);

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsValidUtf8(std::string_view s);

}  // namespace spin
