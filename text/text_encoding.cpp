/*
 * Splits stored text into characters and converts it between its encodings. NextCharacter is the
 * step that decoding, counting and cutting share; it moves pos by at least one byte, so loops over
 * it end, and pos must be inside the text when it is called. Strict UTF-8 checking sits in
 * DecodeUtf8 alone, which IsValidUtf8 uses too. Windows-1252 mostly takes shortcuts, one byte
 * being one character.
 */
#include "text/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "text/windows_1252.h"

namespace text {

namespace {

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The valid UTF-8 sequence at pos: its code point and length; kNoCharacter
// when the bytes there are not one.
char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    length = 1;
    return b0;
  }
  std::size_t n;
  char32_t c;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return kNoCharacter;
  }
  // Must precede the loop, as byte() does not check bounds. Subtracting cannot wrap while pos is
  // inside the text.
  if (text.size() - pos < n) return kNoCharacter;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return kNoCharacter;
    c = c << 6 | (byte(i) & 0x3F);
  }
  // The minimum rejects overlong forms: C0 AF decodes to 0x2F, below 0x80. ED A0 80 gives the
  // surrogate 0xD800, and F4 90 80 80 gives 0x110000, past the last code point.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kNoCharacter;
  length = n;
  return c;
}

}  // namespace

char32_t NextCharacter(std::string_view text, std::size_t& pos, TTextEncoding encoding) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (encoding == TTextEncoding::kWindows1252) {
    ++pos;
    return Cp1252ToUnicode(b);
  }
  // DecodeUtf8 sets length only on success, so after a failure this 1 stands and just the first
  // byte is consumed; the bytes behind it are tried afresh.
  std::size_t length = 1;
  const char32_t c = DecodeUtf8(text, pos, length);
  pos += length;
  return c == kNoCharacter ? kInvalidByteBase + b : c;
}

// Writes without a bounds check. The worst case is an invalid byte: 0xFF becomes U+10FFFF, the
// pair DBFF DFFF, two units for one byte.
std::size_t DecodeToUtf16(std::string_view text, TTextEncoding encoding, char16_t* out) {
  if (encoding == TTextEncoding::kWindows1252) {
    for (std::size_t i = 0; i < text.size(); ++i)
      out[i] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(text[i])));
    return text.size();
  }
  char16_t* const start = out;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {  // the common case, without a call
      *out++ = b;
      ++pos;
      continue;
    }
    const char32_t c = NextCharacter(text, pos, encoding);
    // Past U+FFFF the 20 bits left after subtracting 0x10000 are split in two: U+1F600 leaves
    // 0xF600, giving D83D and DE00.
    if (c < 0x10000) {
      *out++ = static_cast<char16_t>(c);
    } else {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return static_cast<std::size_t>(out - start);
}

void DecodeToUtf16(std::string_view text, TTextEncoding encoding, std::u16string& out) {
  // Sized for the worst case before decoding, then shrunk to the units written: a three-byte euro
  // sign reserves six and keeps one.
  out.resize(text.size() * kUtf16UnitsPerByte);
  out.resize(DecodeToUtf16(text, encoding, out.data()));
}

std::size_t CharacterPrefix(std::string_view text, std::size_t characters, TTextEncoding encoding) {
  if (encoding == TTextEncoding::kWindows1252) return std::min(characters, text.size());
  std::size_t pos = 0;
  for (std::size_t n = 0; n < characters && pos < text.size(); ++n)
    NextCharacter(text, pos, encoding);
  return pos;
}

std::size_t CharacterCount(std::string_view text, TTextEncoding encoding) {
  if (encoding == TTextEncoding::kWindows1252) return text.size();
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) NextCharacter(text, pos, encoding);
  return n;
}

std::size_t CutAtCharacter(std::string_view text, std::size_t maxBytes, TTextEncoding encoding) {
  if (text.size() <= maxBytes || encoding == TTextEncoding::kWindows1252)
    return std::min(text.size(), maxBytes);
  // Needs no test for the end of the text: it is longer than maxBytes, so next passes the limit
  // first. For a, C3 A9 and a limit of 2, next goes to 1, then 3, and 1 is returned.
  std::size_t pos = 0;
  for (;;) {
    std::size_t next = pos;
    NextCharacter(text, next, encoding);
    if (next > maxBytes) return pos;
    pos = next;
  }
}

bool IsAscii(std::string_view text) {
  // Eight bytes at a time: none has its high bit set.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    // Copying avoids an unaligned read; byte order does not matter, as the mask is the same for
    // each byte.
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    std::size_t length = 1;
    // Calls DecodeUtf8 directly because NextCharacter would turn an invalid byte into a code point
    // and hide the failure.
    if (DecodeUtf8(text, pos, length) == kNoCharacter) return false;
    pos += length;
  }
  return true;
}

// Does not check c; a surrogate would come out as three bytes that IsValidUtf8 rejects. U+20AC
// gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string StoredToUtf8(std::string_view text, TTextEncoding encoding) {
  return encoding == TTextEncoding::kUtf8 ? std::string(text) : Cp1252ToUtf8(text);
}

// For a UTF-8 file the bytes are copied unchecked and the result is true even if they are
// malformed.
bool Utf8ToStored(std::string_view text, TTextEncoding encoding, std::string& out) {
  if (encoding == TTextEncoding::kWindows1252) return Utf8ToCp1252(text, out);
  out.assign(text);
  return true;
}

}  // namespace text
