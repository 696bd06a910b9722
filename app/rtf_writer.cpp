#include "app/rtf_writer.h"

#include <optional>
#include <unordered_map>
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
    out += "\\red" + std::to_string(RedOf(c)) + "\\green" + std::to_string(GreenOf(c)) +
           "\\blue" + std::to_string(BlueOf(c)) + ";";
  }
  out += "}\r\n\\pard\\plain";

  std::optional<CharFormat> current;
  const std::string& bytes = text.Text();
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
        out += "\\tab ";  // delimited at once: the next run may begin with a word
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
