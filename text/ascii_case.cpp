/*
 * Changes case byte by byte in a copy, so the length never changes.
 */
#include "text/ascii_case.h"

namespace text {

std::string AsciiUpperText(std::string_view text) {
  std::string out(text);
  // UTF-8 multibyte sequences survive: their bytes all lie outside 'a'..'z'.
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string AsciiLowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

}  // namespace text
