#include "app/rtf_writer.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "spin/utf8.h"
#include "text/windows_1252.h"

namespace app {
namespace {

const char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char b) {
  out += "\\'";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

// A character beyond ASCII: its byte in the code page as \'hh, so readers
// that know only Windows-1252 read it as before, else \uN with "?" as the
// fallback (N a signed UTF-16 unit; two of them beyond the Basic Multilingual
// Plane).
void AppendWide(std::string& out, char32_t c) {
  if (const std::optional<unsigned char> b = text::UnicodeToCp1252(c)) {
    AppendHexByte(out, *b);
    return;
  }
  auto unit = [&out](char32_t u) {
    out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(u))) + '?';
  };
  if (c >= 0x10000) {
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    unit(c);
  }
}

// Font names end at ';' in the font table, so the name's special characters
// are escaped.
std::string EscapeFontName(const std::string& name) {
  std::string out;
  for (char32_t c : spin::ToUtf32(name)) {
    if (c < 0x20 || c == ';' || c == '\\' || c == '{' || c == '}') {
      AppendHexByte(out, static_cast<unsigned char>(c));
    } else if (c >= 0x80) {
      AppendWide(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string WriteRtf(const RichText& text) {
  const std::vector<RichText::Run> runs = text.Runs();

  std::vector<std::string> fonts;
  std::unordered_map<std::string, int> font_index;
  std::vector<Color> colors;  // colour table entries from index 1
  std::unordered_map<Color, int> color_index;
  auto add_color = [&](Color c) {
    if (color_index.emplace(c, static_cast<int>(colors.size()) + 1).second) colors.push_back(c);
  };
  auto add_font = [&](const std::string& name) {
    if (font_index.emplace(name, static_cast<int>(fonts.size())).second) fonts.push_back(name);
  };
  for (const auto& run : runs) {
    if (run.format->highlight != kNoHighlight) add_color(run.format->highlight);
  }
  for (const auto& run : runs) {
    add_color(run.format->color);
    add_font(run.format->fontName);
  }
  if (fonts.empty()) add_font(CharFormat().fontName);

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil " + EscapeFontName(fonts[i]) + ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (Color c : colors) {
    out += "\\red" + std::to_string(RedOf(c)) + "\\green" + std::to_string(GreenOf(c)) + "\\blue" +
           std::to_string(BlueOf(c)) + ";";
  }
  out += "}\r\n\\pard\\plain";

  std::optional<CharFormat> current;
  const std::u32string& chars = text.Chars();
  for (const auto& run : runs) {
    const CharFormat& f = *run.format;
    std::string words;
    // \highlight goes first: when a reader of the file deletes "\highlightN",
    // the words after it still start with a backslash, so no digit or letter
    // of the text can run into the word before.
    if (!current || current->highlight != f.highlight) {
      words += "\\highlight" +
               std::to_string(f.highlight == kNoHighlight ? 0 : color_index.at(f.highlight));
    }
    if (!current || current->fontName != f.fontName) {
      words += "\\f" + std::to_string(font_index.at(f.fontName));
    }
    if (!current || current->size != f.size) words += "\\fs" + std::to_string(f.size * 2);
    if (!current || current->color != f.color) {
      words += "\\cf" + std::to_string(color_index.at(f.color));
    }
    if (!current || current->bold != f.bold) words += f.bold ? "\\b" : "\\b0";
    if (!current || current->italic != f.italic) words += f.italic ? "\\i" : "\\i0";
    if (!current || current->underline != f.underline) words += f.underline ? "\\ul" : "\\ulnone";
    if (!current || current->protect != f.protect) words += f.protect ? "\\protect" : "\\protect0";
    current = f;
    out += words;
    bool after_word = !words.empty();

    for (std::size_t i = run.start; i < run.start + run.length; ++i) {
      const char32_t c = chars[i];
      if (c == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') {
        if (i + 1 >= run.start + run.length) {
          // A break split over two runs: keep its bytes exact.
          AppendHexByte(out, '\r');
          after_word = false;
          continue;
        }
        out += "\\par\r\n";
        ++i;
        after_word = false;
        continue;
      }
      if (after_word) {
        out += ' ';
        after_word = false;
      }
      if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == '\t') {
        out += "\\tab ";  // delimited at once: the next run may begin with a word
      } else if (c < 0x20) {
        AppendHexByte(out, static_cast<unsigned char>(c));
      } else if (c >= 0x80) {
        AppendWide(out, c);
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  out += "\\par\r\n}\r\n";
  return out;
}

}  // namespace app
