#include "app/rtf_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace app {
namespace {

const char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char b) {
  out += "\\'";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

// Font names end at ';' in the font table, so the name's special bytes are
// written as \'hh.
std::string EscapeFontName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x80 || c == ';' || c == '\\' || c == '{' || c == '}') {
      AppendHexByte(out, b);
    } else {
      out += c;
    }
  }
  return out;
}

template <typename T>
int IndexOf(const std::vector<T>& list, const T& value) {
  return static_cast<int>(std::find(list.begin(), list.end(), value) - list.begin());
}

}  // namespace

std::string WriteRtf(const RichText& text) {
  const std::vector<RichText::Run> runs = text.Runs();

  std::vector<std::string> fonts;
  std::vector<Color> colors;  // colour table entries from index 1
  auto add_color = [&colors](Color c) {
    if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
  };
  for (const auto& run : runs) {
    if (run.format->highlight != kNoHighlight) add_color(run.format->highlight);
  }
  for (const auto& run : runs) {
    add_color(run.format->color);
    if (std::find(fonts.begin(), fonts.end(), run.format->fontName) == fonts.end()) {
      fonts.push_back(run.format->fontName);
    }
  }
  if (fonts.empty()) fonts.push_back(CharFormat().fontName);

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil " + EscapeFontName(fonts[i]) + ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (Color c : colors) {
    out += "\\red" + std::to_string(RedOf(c)) + "\\green" + std::to_string(GreenOf(c)) +
           "\\blue" + std::to_string(BlueOf(c)) + ";";
  }
  out += "}\r\n\\pard\\plain";

  std::optional<CharFormat> current;
  const std::string& bytes = text.Text();
  for (const auto& run : runs) {
    const CharFormat& f = *run.format;
    std::string words;
    if (!current || current->fontName != f.fontName) {
      words += "\\f" + std::to_string(IndexOf(fonts, f.fontName));
    }
    if (!current || current->size != f.size) words += "\\fs" + std::to_string(f.size * 2);
    if (!current || current->color != f.color) {
      words += "\\cf" + std::to_string(IndexOf(colors, f.color) + 1);
    }
    if (!current || current->highlight != f.highlight) {
      words += "\\highlight" +
               std::to_string(f.highlight == kNoHighlight ? 0 : IndexOf(colors, f.highlight) + 1);
    }
    if (!current || current->bold != f.bold) words += f.bold ? "\\b" : "\\b0";
    if (!current || current->italic != f.italic) words += f.italic ? "\\i" : "\\i0";
    if (!current || current->underline != f.underline) words += f.underline ? "\\ul" : "\\ulnone";
    if (!current || current->protect != f.protect) words += f.protect ? "\\protect" : "\\protect0";
    current = f;
    out += words;
    bool after_word = !words.empty();

    for (std::size_t i = run.start; i < run.start + run.length; ++i) {
      const char c = bytes[i];
      const auto b = static_cast<unsigned char>(c);
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        if (i + 1 >= run.start + run.length) {
          // A break split over two runs: keep its bytes exact.
          AppendHexByte(out, b);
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
        out += c;
      } else if (c == '\t') {
        out += "\\tab";
        after_word = true;
      } else if (b < 0x20 || b >= 0x80) {
        AppendHexByte(out, b);
      } else {
        out += c;
      }
    }
  }
  out += "\\par\r\n}\r\n";
  return out;
}

}  // namespace app
