/*
 * Maps an encoding name to an enum value, finds the first character of an article that
 * Windows-1252 cannot hold, and converts finished text. CheckEncodable has to pass the article
 * before Encode runs on its copies, because Encode drops the position of a bad character and so
 * reports no failure itself.
 */
#include "tools/brakvel-spin/output_encoding.h"

#include <cstdio>

#include "spin/utf8.h"
#include "text/ascii_case.h"
#include "text/windows_1252.h"

namespace spin_tool {

bool ParseOutputEncoding(std::string_view name, OutputEncoding& encoding) {
  const std::string lower = text::AsciiLowerText(name);
  if (lower == "utf-8") {
    encoding = OutputEncoding::kUtf8;
  } else if (lower == "windows-1252") {
    encoding = OutputEncoding::kWindows1252;
  } else {
    return false;
  }
  return true;
}

void CheckEncodable(std::string_view article, OutputEncoding encoding) {
  if (encoding == OutputEncoding::kUtf8) return;
  std::size_t bad = 0;
  text::Utf8ToCp1252(article, bad);
  if (bad == std::string_view::npos) return;
  // CR LF, a lone CR and a lone LF each end a line.
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < bad;) {
    const char c = article[i];
    if (c == '\r' || c == '\n') {
      ++line;
      column = 1;
      i += (c == '\r' && i + 1 < bad && article[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    spin::DecodeUtf8(article, i);
    ++column;
  }
  // DecodeUtf8 moves the index it is given, so it gets a copy.
  std::size_t at = bad;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(spin::DecodeUtf8(article, at)));
  throw EncodingError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                      ": the character " + code + " cannot be written in windows-1252");
}

std::string Encode(std::string_view text, OutputEncoding encoding) {
  if (encoding == OutputEncoding::kUtf8) return std::string(text);
  std::size_t bad = 0;
  return ::text::Utf8ToCp1252(text, bad);
}

}  // namespace spin_tool
