// Test helper: reads the known-answer files under dataproc/testdata/vectors.
// Lines starting with '#' and empty lines are skipped; every other line is
// split at TAB characters.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/ascii_case.h"

namespace dataproc::testing {

inline std::string VectorPath(const std::string& name) {
  return std::string(BRAKVEL_SOURCE_DIR) + "/dataproc/testdata/vectors/" + name;
}

inline std::vector<std::vector<std::string>> ReadVectorFile(const std::string& name) {
  std::ifstream in(VectorPath(name));
  // Throwing keeps a missing file from passing as an empty one, which would let loops over its
  // records succeed without checking anything.
  if (!in) throw std::runtime_error("cannot open " + VectorPath(name));
  std::vector<std::vector<std::string>> records;
  std::string line;
  while (std::getline(in, line)) {
    // Strips the CR of a CRLF line before the empty test, so that a line holding only a CR is
    // skipped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      // Empty fields are kept: two tabs in a row yield one between them. For the last field tab is
      // npos, and substr cuts the huge count down to the end of the line.
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    records.push_back(fields);
  }
  return records;
}

// "-" stands for no bytes.
inline std::string FromHex(const std::string& hex) {
  if (hex == "-") return {};
  std::string out;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("bad hex digit");
  };
  // Spaces go first so that they do not count towards the even length: "78 9c" gives the two bytes
  // 78 and 9C.
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  if (digits.size() % 2 != 0) throw std::runtime_error("odd hex length");
  for (std::size_t i = 0; i < digits.size(); i += 2)
    out += static_cast<char>(nibble(digits[i]) * 16 + nibble(digits[i + 1]));
  return out;
}

inline std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // unsigned char keeps bytes from 80 up positive, so that c >> 4 is a valid index from 0 to 15.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

inline std::string Lower(const std::string& s) { return text::AsciiLowerText(s); }

}  // namespace dataproc::testing
