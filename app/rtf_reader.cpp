#include "app/rtf_reader.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "spin/utf8.h"
#include "text/windows_1252.h"

namespace app {
namespace {

// The 8-bit code page of a document (\ansicpgN): Windows-1252 by our own
// table, any other single-byte code page through an ICU converter.
class CodePage {
 public:
  void Select(long number) {
    converter_.reset();
    if (number == 1252) return;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open(("windows-" + std::to_string(number)).c_str(), &status);
    if (U_FAILURE(status) || c == nullptr) {
      status = U_ZERO_ERROR;
      c = ucnv_open(("cp" + std::to_string(number)).c_str(), &status);
    }
    if (U_SUCCESS(status) && c != nullptr) converter_.reset(c);
  }

  char32_t Decode(unsigned char b) const {
    if (b < 0x80 || !converter_) return text::Cp1252ToUnicode(b);
    UErrorCode status = U_ZERO_ERROR;
    UChar out[2];
    const char in = static_cast<char>(b);
    ucnv_reset(converter_.get());
    const int32_t n = ucnv_toUChars(converter_.get(), out, 2, &in, 1, &status);
    if (U_FAILURE(status) || n != 1) return text::Cp1252ToUnicode(b);
    return out[0];
  }

 private:
  struct Close {
    void operator()(UConverter* c) const { ucnv_close(c); }
  };
  std::unique_ptr<UConverter, Close> converter_;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Destinations whose content is not document text, in byte order for a
// binary search (every control word of a document is looked up).
constexpr std::string_view kSkippedDestinations[] = {"annotation",
                                                     "atnauthor",
                                                     "atnid",
                                                     "bkmkend",
                                                     "bkmkstart",
                                                     "colorschememapping",
                                                     "datastore",
                                                     "do",
                                                     "filetbl",
                                                     "fldinst",
                                                     "footer",
                                                     "footerf",
                                                     "footerl",
                                                     "footerr",
                                                     "footnote",
                                                     "generator",
                                                     "header",
                                                     "headerf",
                                                     "headerl",
                                                     "headerr",
                                                     "info",
                                                     "latentstyles",
                                                     "listoverridetable",
                                                     "listtable",
                                                     "mmathPr",
                                                     "nonshppict",
                                                     "object",
                                                     "pgdsctbl",
                                                     "pict",
                                                     "pn",
                                                     "private",
                                                     "revtbl",
                                                     "rsidtbl",
                                                     "shpinst",
                                                     "sn",
                                                     "sp",
                                                     "stylesheet",
                                                     "sv",
                                                     "tc",
                                                     "template",
                                                     "themedata",
                                                     "txe",
                                                     "userprops",
                                                     "wgrffmtfilter",
                                                     "xe",
                                                     "xmlnstbl"};
static_assert(std::is_sorted(std::begin(kSkippedDestinations), std::end(kSkippedDestinations)));

bool IsSkippedDestination(std::string_view word) {
  return std::binary_search(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word);
}

enum class Destination { kText, kSkip, kFontTable, kColorTable };

struct State {
  CharFormat format;
  Destination destination = Destination::kText;
  int unicode_skip = 1;  // fallback characters after \uN (\ucN)
};

// Deeper groups than this share their parent's state: a document cannot grow
// the reader's memory by nesting braces.
constexpr std::size_t kMaxDepth = 4096;

class Reader {
 public:
  Reader(const std::string& in, const CharFormat& fallback) : in_(in), fallback_(fallback) {
    state_.format = Plain();
    // Every character of the document comes from at least one byte of the
    // file: one allocation holds them all (pages never written stay unused).
    narrow_.reserve(in_.size());
  }

  RichText Read() {
    // Past "{": the document's own group is the reader's root state.
    pos_ = 1;
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        Flush();
        OpenGroup();
      } else if (c == '}') {
        Flush();
        if (!CloseGroup()) break;  // the document's closing brace
      } else if (c == '\\') {
        ControlSequence();
      } else if (c == '\r' || c == '\n') {
        // Raw line breaks in RTF are layout of the file only.
      } else if (IsPlainAscii(c) && state_.destination == Destination::kText &&
                 skip_fallback_ == 0 && !high_surrogate_) {
        // A stretch of printable ASCII is text as it stands: it goes in at once.
        const std::size_t start = pos_ - 1;
        while (pos_ < in_.size() && IsPlainAscii(in_[pos_])) ++pos_;
        StartText();
        const auto from = in_.begin() + static_cast<std::ptrdiff_t>(start);
        const auto to = in_.begin() + static_cast<std::ptrdiff_t>(pos_);
        if (wide_mode_) {
          wide_.insert(wide_.end(), from, to);
        } else {
          narrow_.insert(narrow_.end(), from, to);
        }
      } else {
        Character(code_page_.Decode(static_cast<unsigned char>(c)));
      }
    }
    Flush();
    if (last_par_end_ && *last_par_end_ == Count() && Count() >= 2) {
      // The last paragraph's break goes: its two characters, from the runs' end.
      if (wide_mode_) {
        wide_.resize(Count() - 2);
      } else {
        narrow_.resize(Count() - 2);
      }
      for (std::size_t left = 2; left > 0;) {
        const std::size_t cut = std::min(left, runs_.back().length);
        runs_.back().length -= cut;
        left -= cut;
        if (runs_.back().length == 0) runs_.pop_back();
      }
    }
    return WholeLineBreaks(wide_mode_ ? RichText::FromRuns(std::move(wide_), runs_)
                                      : RichText::FromNarrowRuns(std::move(narrow_), runs_));
  }

 private:
  // Printable ASCII other than the RTF syntax characters: in every code page
  // a character of its own, and never part of a control.
  static bool IsPlainAscii(char c) {
    return c >= 0x20 && c < 0x7F && c != '{' && c != '}' && c != '\\';
  }

  // The format of \plain: font and size resolve at output time, because the
  // font table follows the first \plain a document may hold.
  CharFormat Plain() const {
    CharFormat f = fallback_;
    f.fontName.clear();
    f.size = 0;
    return f;
  }

  void OpenGroup() {
    if (stack_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    stack_.push_back(state_);
    skip_fallback_ = 0;
  }

  bool CloseGroup() {
    skip_fallback_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return true;
    }
    if (stack_.empty()) return false;
    if (state_.destination == Destination::kFontTable && font_number_) CommitFont();
    state_ = stack_.back();
    stack_.pop_back();
    return true;
  }

  void ControlSequence() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    // No control word is longer than 32 letters; a longer one is unknown.
    const std::string word = pos_ - start <= 32 ? in_.substr(start, pos_ - start) : std::string();
    std::optional<long> param;
    if (pos_ < in_.size() && (in_[pos_] == '-' || IsDigit(in_[pos_]))) {
      bool negative = in_[pos_] == '-';
      if (negative) ++pos_;
      long value = 0;
      int digits = 0;
      while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        if (digits < 10) value = value * 10 + (in_[pos_] - '0');
        ++digits;
        ++pos_;
      }
      param = std::min<long>(value, 2147483647L) * (negative ? -1 : 1);
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    if (skip_fallback_ > 0 && word != "bin") {
      --skip_fallback_;
      return;
    }
    Word(word, param);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\'': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
          value = value * 16 + HexValue(in_[pos_++]);
          ++digits;
        }
        if (digits != 2) return;
        const char32_t decoded = code_page_.Decode(static_cast<unsigned char>(value));
        if (state_.destination == Destination::kFontTable && font_number_ && skip_fallback_ == 0) {
          spin::AppendUtf8(font_name_, decoded);  // an escaped byte never ends the name
        } else {
          Character(decoded);
        }
        return;
      }
      case '*':
        state_.destination = Destination::kSkip;
        return;
      case '~':
        Character(0xA0);
        return;
      case '_':
        Character('-');
        return;
      case '\r':
      case '\n':
        Word("par", std::nullopt);
        return;
      case '\\':
      case '{':
      case '}':
        Character(c);
        return;
      default:
        if (skip_fallback_ > 0) --skip_fallback_;
        return;  // \- \| \: and unknown symbols
    }
  }

  void Word(const std::string& w, std::optional<long> param) {
    const long n = param.value_or(1);
    CharFormat& f = state_.format;
    if (w == "bin") {
      const std::size_t count = param && *param > 0 ? static_cast<std::size_t>(*param) : 0;
      pos_ += std::min(count, in_.size() - pos_);
      return;
    }
    // Unicode characters count in the text and in font names alike.
    if (w == "uc" && state_.destination != Destination::kSkip) {
      state_.unicode_skip = static_cast<int>(std::clamp<long>(n, 0, 16));
      return;
    }
    if (w == "u" && param && *param >= -32768 && *param <= 65535) {
      // A signed 16-bit UTF-16 unit; characters beyond the Basic Multilingual
      // Plane come as two, a high and a low surrogate.
      const auto unit = static_cast<char32_t>(*param < 0 ? *param + 65536 : *param) & 0xFFFF;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (high_surrogate_) {  // two high halves in a row
          high_surrogate_.reset();
          Character(spin::kReplacementChar);
        }
        high_surrogate_ = unit;
      } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        const std::optional<char32_t> high = high_surrogate_;
        high_surrogate_.reset();
        Character(high ? 0x10000 + ((*high - 0xD800) << 10) + (unit - 0xDC00)
                       : spin::kReplacementChar);
      } else {
        Character(unit);
      }
      skip_fallback_ = state_.unicode_skip;
      return;
    }
    if (w == "fonttbl") {
      state_.destination = Destination::kFontTable;
    } else if (w == "colortbl") {
      state_.destination = Destination::kColorTable;
    } else if (IsSkippedDestination(w)) {
      state_.destination = Destination::kSkip;
    } else if (state_.destination == Destination::kFontTable) {
      if (w == "f" && param) {
        if (font_number_) CommitFont();
        font_number_ = *param;
        font_name_.clear();
      }
    } else if (state_.destination == Destination::kColorTable) {
      const int v = static_cast<int>(std::clamp<long>(n, 0, 255));
      if (w == "red") red_ = v;
      if (w == "green") green_ = v;
      if (w == "blue") blue_ = v;
    } else if (state_.destination == Destination::kSkip) {
      // nothing of a skipped destination counts
    } else if (w == "ansicpg") {
      if (param) code_page_.Select(*param);
    } else if (w == "deff") {
      if (param) default_font_ = *param;
    } else if (w == "plain") {
      Flush();
      f = Plain();
    } else if (w == "b") {
      f.bold = n != 0;
    } else if (w == "i") {
      f.italic = n != 0;
    } else if (w == "ulnone") {
      f.underline = false;
    } else if (w.rfind("ul", 0) == 0 && w != "ulc") {
      f.underline = n != 0;
    } else if (w == "protect") {
      f.protect = n != 0;
    } else if (w == "f") {
      if (auto it = fonts_.find(n); it != fonts_.end()) f.fontName = it->second;
    } else if (w == "fs") {
      if (n > 0) f.size = static_cast<int>((std::min<long>(n, 32767) + 1) / 2);
    } else if (w == "cf") {
      f.color = TableColor(n).value_or(fallback_.color);
    } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
      f.highlight = n == 0 ? kNoHighlight : TableColor(n).value_or(kNoHighlight);
    } else if (w == "par" || w == "line" || w == "page" || w == "row") {
      Text(U"\r\n");
      if (w == "par") last_par_end_ = Count();
    } else if (w == "tab" || w == "cell") {
      Text(U"\t");
    } else if (w == "emdash") {
      Character(0x2014);
    } else if (w == "endash") {
      Character(0x2013);
    } else if (w == "lquote") {
      Character(0x2018);
    } else if (w == "rquote") {
      Character(0x2019);
    } else if (w == "ldblquote") {
      Character(0x201C);
    } else if (w == "rdblquote") {
      Character(0x201D);
    } else if (w == "bullet") {
      Character(0x2022);
    }
  }

  std::optional<Color> TableColor(long index) const {
    if (index < 0 || index >= static_cast<long>(colors_.size())) return std::nullopt;
    return colors_[static_cast<std::size_t>(index)];
  }

  void CommitFont() {
    std::string name = font_name_;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (!name.empty()) fonts_[*font_number_] = name;
    font_number_.reset();
    font_name_.clear();
  }

  void Character(char32_t c) {
    if (skip_fallback_ > 0) {
      --skip_fallback_;
      return;
    }
    if (high_surrogate_ && (c < 0xDC00 || c > 0xDFFF)) {
      high_surrogate_.reset();  // a high surrogate without its low half
      Character(spin::kReplacementChar);
    }
    switch (state_.destination) {
      case Destination::kText:
        Text(std::u32string_view(&c, 1));
        return;
      case Destination::kFontTable:
        if (c == ';') {
          if (font_number_) CommitFont();
        } else if (font_number_) {
          spin::AppendUtf8(font_name_, c);
        }
        return;
      case Destination::kColorTable:
        if (c == ';') {
          if (red_ || green_ || blue_) {
            colors_.emplace_back(Rgb(red_.value_or(0), green_.value_or(0), blue_.value_or(0)));
          } else {
            colors_.emplace_back(std::nullopt);  // "auto"
          }
          red_.reset();
          green_.reset();
          blue_.reset();
        }
        return;
      case Destination::kSkip:
        return;
    }
  }

  // Adds document text in the current format.
  void Text(std::u32string_view chars) {
    StartText();
    if (!wide_mode_ &&
        std::any_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0xFF; })) {
      // A character beyond one byte: the text gathered so far widens once.
      wide_.reserve(in_.size());
      wide_.assign(narrow_.begin(), narrow_.end());
      narrow_ = {};
      wide_mode_ = true;
    }
    if (wide_mode_) {
      wide_.insert(wide_.end(), chars.begin(), chars.end());
    } else {
      for (const char32_t c : chars) narrow_.push_back(static_cast<unsigned char>(c));
    }
  }

  // The characters gathered so far.
  std::size_t Count() const { return wide_mode_ ? wide_.size() : narrow_.size(); }

  // Makes the pending characters (those after pending_start_) the batch of
  // the current format, for text to be appended to the characters.
  void StartText() {
    const bool pending = pending_start_ < Count();
    if (pending && state_.format == pending_raw_) return;
    CharFormat f = state_.format;
    if (f.fontName.empty()) f.fontName = DefaultFontName();
    if (f.size == 0) f.size = 12;
    if (pending && !(f == pending_format_)) Flush();
    pending_raw_ = state_.format;
    pending_format_ = std::move(f);
  }

  std::string DefaultFontName() const {
    if (auto it = fonts_.find(default_font_); it != fonts_.end()) return it->second;
    if (!fonts_.empty()) return fonts_.begin()->second;
    return fallback_.fontName;
  }

  // Gives the pending characters their run.
  void Flush() {
    const std::size_t length = Count() - pending_start_;
    if (length == 0) return;
    if (!runs_.empty() && runs_.back().format == pending_format_) {
      runs_.back().length += length;
    } else {
      runs_.push_back({length, pending_format_});
    }
    pending_start_ = Count();
  }

  // Lone CR or LF bytes (from \'0d or \'0a) become CR LF in their format.
  // A text without them (the usual case) is returned as it is, uncopied.
  static RichText WholeLineBreaks(RichText text) {
    // Every CR is followed by an LF and every LF follows a CR.
    bool whole = true;
    bool afterCr = false;
    text.ForEachStretch(0, text.Size(), [&](auto part) {
      for (std::size_t i = 0; i < part.size() && whole; ++i) {
        const char32_t c = part[i];
        whole = afterCr == (c == '\n');
        afterCr = c == '\r';
      }
    });
    whole = whole && !afterCr;
    if (whole) return text;
    std::u32string scratch;
    const std::u32string_view s = text.CharsView(0, text.Size(), scratch);
    RichText out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
        out.Append(U"\r", text.FormatAt(i));
        out.Append(U"\n", text.FormatAt(i + 1));
        ++i;
      } else if (s[i] == '\r' || s[i] == '\n') {
        out.Append(U"\r\n", text.FormatAt(i));
      } else {
        out.Append(std::u32string(1, s[i]), text.FormatAt(i));
      }
    }
    return out;
  }

  const std::string& in_;
  const CharFormat fallback_;
  std::size_t pos_ = 0;
  State state_;
  std::vector<State> stack_;
  std::size_t overflow_ = 0;
  int skip_fallback_ = 0;
  CodePage code_page_;
  std::optional<char32_t> high_surrogate_;

  std::map<long, std::string> fonts_;
  long default_font_ = 0;
  std::optional<long> font_number_;
  std::string font_name_;

  std::vector<std::optional<Color>> colors_;
  std::optional<int> red_, green_, blue_;

  // The document so far: its characters (one a byte while all lie below
  // U+0100, then four bytes each), and their formats as runs up to
  // pending_start_; the characters after it are in pending_format_.
  std::vector<unsigned char> narrow_;
  std::vector<char32_t> wide_;
  bool wide_mode_ = false;
  std::vector<RichText::FormatRun> runs_;
  std::size_t pending_start_ = 0;
  CharFormat pending_format_;
  CharFormat pending_raw_;  // state_.format when pending_format_ was resolved
  std::optional<std::size_t> last_par_end_;
};

}  // namespace

bool LooksLikeRtf(const std::string& content) { return content.rfind("{\\rtf", 0) == 0; }

RichText ReadRtf(const std::string& rtf, const CharFormat& fallback) {
  if (!LooksLikeRtf(rtf)) {
    // Plain text: UTF-8 when it is, else Windows-1252.
    return RichText::FromPlainText(text::TextFromFileBytes(rtf), fallback);
  }
  return Reader(rtf, fallback).Read();
}

}  // namespace app
