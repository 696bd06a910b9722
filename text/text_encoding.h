// The two encodings a stored text can be in (a database file names one),
// and the conversions and cuts that depend on them; the code page's own
// table is windows_1252.h.
//
// Windows-1252 is one byte a character. UTF-8 is read strictly (no overlong
// forms, no surrogates, nothing above U+10FFFF); a byte that does not start
// or continue a valid sequence counts as one character of its own, so
// damaged or foreign bytes in a UTF-8 text are cut, counted and compared as
// bytes and never make a reader stop or loop. Pure functions, no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

enum class TTextEncoding : std::uint8_t { kWindows1252 = 0, kUtf8 = 1 };

// The code point a byte that is not valid UTF-8 stands for while texts are
// compared: one of 256 code points of the last private-use plane, so such
// bytes order among themselves as bytes do and never equal a letter.
constexpr char32_t kInvalidByteBase = 0x10FF00;

// Reads one character of text at pos and moves pos past it; an invalid
// byte gives kInvalidByteBase + byte and moves one byte.
char32_t NextCharacter(std::string_view text, std::size_t& pos, TTextEncoding encoding);

// The text as UTF-16 (each character one code unit in Windows-1252; a
// surrogate pair for characters past U+FFFF).
void DecodeToUtf16(std::string_view text, TTextEncoding encoding, std::u16string& out);
// The same into out, which has room for kUtf16UnitsPerByte code units per
// byte of text; returns the number written.
inline constexpr std::size_t kUtf16UnitsPerByte = 2;  // an invalid byte: a surrogate pair
std::size_t DecodeToUtf16(std::string_view text, TTextEncoding encoding, char16_t* out);

// Bytes of text's first `characters` characters (all of it when shorter).
std::size_t CharacterPrefix(std::string_view text, std::size_t characters, TTextEncoding encoding);

std::size_t CharacterCount(std::string_view text, TTextEncoding encoding);

// The longest start of text of at most maxBytes bytes that ends at a
// character boundary.
std::size_t CutAtCharacter(std::string_view text, std::size_t maxBytes, TTextEncoding encoding);

bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);
void AppendUtf8(char32_t c, std::string& out);

// A file's stored text as UTF-8 (Windows-1252 converted; UTF-8 as it is).
std::string StoredToUtf8(std::string_view text, TTextEncoding encoding);
// UTF-8 text in the file's encoding; false when the file cannot hold it.
bool Utf8ToStored(std::string_view text, TTextEncoding encoding, std::string& out);

}  // namespace text
