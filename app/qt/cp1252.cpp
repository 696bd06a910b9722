/*
 * Converts text one UTF-16 unit at a time through a single 32-entry table: decoding indexes it by
 * byte, encoding searches it for the character, and bytes outside 0x80 to 0x9F keep their number
 * both ways.
 */
#include "app/qt/cp1252.h"

#include <array>

namespace brakvel::qt {
namespace {

// Unicode of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

QString fromCp1252(const std::string& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (unsigned char c : text) {
    // The unsigned loop variable keeps high bytes positive: 0x80 takes entry 0, U+20AC.
    out.append(c >= 0x80 && c <= 0x9F ? QChar(kHigh[c - 0x80]) : QChar(c));
  }
  return out;
}

std::string toCp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // U+0080 to U+009F go to the search: U+0081 is entry 1 and gives byte 0x81, U+0080 has no
    // entry and gives '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    char byte = '?';
    for (size_t i = 0; i < kHigh.size(); ++i) {
      if (kHigh[i] == u) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    out.push_back(byte);
  }
  return out;
}

}  // namespace brakvel::qt
