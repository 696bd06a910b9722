/*
 * Converts between UTF-8 bytes and code points and steps over characters. SequenceLength alone
 * decides what is well-formed; validation calls it directly, and decoding to UTF-32 and stepping
 * back reach it through DecodeUtf8, so they agree on which bytes are bad. CharCount and
 * ByteOffsetOfChar look only at lead bytes, so their counts match the decoder's on valid text.
 */
#include "spin/utf8.h"

namespace spin {
namespace {

// The length of a well-formed sequence starting at s[i], else 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // Has to come before the reads below, which would otherwise run past the end on a sequence cut
  // short.
  if (s.size() - i < n) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const std::size_t n = SequenceLength(s, i);
  if (n == 0) {
    // Skips one byte only, so the next byte is judged afresh: E2 82 followed by x gives two
    // replacement characters and then x.
    ++i;
    return kReplacementChar;
  }
  // The mask keeps the payload bits of the lead byte: 1F for two bytes, 0F for three, 07 for four.
  // For C3 A9, C3 gives 3, and 3 * 64 + 0x29 is 0xE9.
  char32_t c = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return c;
}

std::size_t PreviousCharStart(std::string_view s, std::size_t i) {
  std::size_t p = i - 1;
  // At most three continuation bytes belong to one character.
  while (p > 0 && i - p < 4 && !IsLeadByte(s[p])) --p;
  std::size_t end = p;
  if (IsLeadByte(s[p])) {
    DecodeUtf8(s, end);
    // The sequence has to end exactly at i; a shorter one leaves stray bytes in between.
    if (end == i) return p;
  }
  return i - 1;  // a stray byte stands alone
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) c = kReplacementChar;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    AppendUtf8(out, kReplacementChar);
  }
}

std::u32string ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out += DecodeUtf8(s, i);
  return out;
}

std::string ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (char b : s) n += IsLeadByte(b);
  return n;
}

std::size_t ByteOffsetOfChar(std::string_view s, std::size_t index) {
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    // The index drops only on lead bytes, because && skips the decrement for the others.
    if (IsLeadByte(s[i]) && index-- == 0) return i;
  }
  return s.size();
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace spin
