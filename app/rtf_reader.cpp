#include "app/rtf_reader.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "spin/utf8.h"
#include "text/windows_1252.h"

namespace app {
namespace {

// The 8-bit code page of a document (\ansicpgN): Windows-1252 by our own
// table, any other single-byte code page through an ICU converter.
class CodePage {
 public:
  // With no converter set, Decode uses the Windows-1252 table, so 1252 itself and any number ICU
  // cannot open both end up there.
  void Select(long number) {
    converter_.reset();
    if (number == 1252) return;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open(("windows-" + std::to_string(number)).c_str(), &status);
    if (U_FAILURE(status) || c == nullptr) {
      // ICU calls do nothing when they are handed a failed status, so it is cleared before the
      // second name is tried.
      status = U_ZERO_ERROR;
      c = ucnv_open(("cp" + std::to_string(number)).c_str(), &status);
    }
    if (U_SUCCESS(status) && c != nullptr) converter_.reset(c);
  }

  // Gives exactly one character for each byte. ASCII never reaches the converter, and a byte that
  // does not convert to exactly one UTF-16 unit falls back to Windows-1252.
  char32_t Decode(unsigned char b) const {
    if (b < 0x80 || !converter_) return text::Cp1252ToUnicode(b);
    UErrorCode status = U_ZERO_ERROR;
    UChar out[2];
    const char in = static_cast<char>(b);
    // Each byte is converted on its own; state left by an earlier byte must not change the meaning
    // of this one.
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

// Returns -1 for anything but a hex digit, which ControlSymbol uses to find where an escape ends.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ASCII only and independent of the locale, so raw 8-bit bytes never become part of a control
// word.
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

// The control words the reader acts on, each named once: a control word is
// classified by its length and then its letters, not by a chain of string
// compares.
enum class Control {
  kOther,
  kBin,
  kUc,
  kU,
  kFontTable,
  kColorTable,
  kF,
  kRed,
  kGreen,
  kBlue,
  kAnsiCodePage,
  kDefaultFont,
  kPlain,
  kBold,
  kItalic,
  kUnderlineNone,
  kUnderline,  // \ul and its kinds (\uld, \ulwave, ...), but not \ulc
  kProtect,
  kFontSize,
  kColor,
  kHighlight,  // \highlight, \cb, \chcbpat
  kPar,
  kLineBreak,  // \line, \page, \row
  kTab,        // \tab, \cell
  kEmDash,
  kEnDash,
  kLeftQuote,
  kRightQuote,
  kLeftDoubleQuote,
  kRightDoubleQuote,
  kBullet,
};

Control Classify(std::string_view w) {
  switch (w.size()) {
    case 1:
      switch (w[0]) {
        case 'b':
          return Control::kBold;
        case 'i':
          return Control::kItalic;
        case 'f':
          return Control::kF;
        case 'u':
          return Control::kU;
        default:
          return Control::kOther;
      }
    case 2:
      if (w == "cf") return Control::kColor;
      if (w == "fs") return Control::kFontSize;
      if (w == "uc") return Control::kUc;
      if (w == "ul") return Control::kUnderline;
      if (w == "cb") return Control::kHighlight;
      return Control::kOther;
    case 3:
      if (w == "par") return Control::kPar;
      if (w == "tab") return Control::kTab;
      if (w == "bin") return Control::kBin;
      if (w == "red") return Control::kRed;
      if (w == "row") return Control::kLineBreak;
      if (w == "ulc") return Control::kOther;
      break;
    case 4:
      if (w == "line" || w == "page") return Control::kLineBreak;
      if (w == "blue") return Control::kBlue;
      if (w == "deff") return Control::kDefaultFont;
      if (w == "cell") return Control::kTab;
      break;
    case 5:
      if (w == "plain") return Control::kPlain;
      if (w == "green") return Control::kGreen;
      break;
    case 6:
      if (w == "ulnone") return Control::kUnderlineNone;
      if (w == "emdash") return Control::kEmDash;
      if (w == "endash") return Control::kEnDash;
      if (w == "lquote") return Control::kLeftQuote;
      if (w == "rquote") return Control::kRightQuote;
      if (w == "bullet") return Control::kBullet;
      break;
    case 7:
      if (w == "protect") return Control::kProtect;
      if (w == "fonttbl") return Control::kFontTable;
      if (w == "ansicpg") return Control::kAnsiCodePage;
      if (w == "chcbpat") return Control::kHighlight;
      break;
    case 8:
      if (w == "colortbl") return Control::kColorTable;
      break;
    case 9:
      if (w == "highlight") return Control::kHighlight;
      if (w == "ldblquote") return Control::kLeftDoubleQuote;
      if (w == "rdblquote") return Control::kRightDoubleQuote;
      break;
    default:
      break;
  }
  return w.starts_with("ul") ? Control::kUnderline : Control::kOther;
}

// Decides what Character does with a character and which control words take effect in Word.
enum class Destination { kText, kSkip, kFontTable, kColorTable };

// A character format as the reader tracks it: the font by its number in the
// reader's table of font names (kDocumentFont: the document's default font,
// resolved when text takes the format) and the size 0 for 12 points, so that
// it is copied and compared without touching a string.
constexpr int kDocumentFont = -1;
struct RawFormat {
  int font = kDocumentFont;
  int size = 0;
  Color color = kBlack;
  Color highlight = kNoHighlight;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool protect = false;

  bool operator==(const RawFormat&) const = default;
};

struct RawFormatHash {
  std::size_t operator()(const RawFormat& f) const {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint64_t v :
         {std::uint64_t(std::uint32_t(f.font)), std::uint64_t(f.size), std::uint64_t(f.color),
          std::uint64_t(f.highlight),
          std::uint64_t(f.bold | f.italic << 1 | f.underline << 2 | f.protect << 3)}) {
      h = (h ^ v) * 0x100000001B3ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct State {
  RawFormat format;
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
    const char* const data = in_.data();
    const std::size_t size = in_.size();
    while (pos_ < size) {
      const char c = data[pos_++];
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
        const char* const from = data + pos_ - 1;
        const char* const to = PlainAsciiEnd(from + 1, data + size);
        pos_ = static_cast<std::size_t>(to - data);
        StartText();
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
        const std::size_t cut = std::min(left, pieces_.back().length);
        pieces_.back().length -= cut;
        left -= cut;
        if (pieces_.back().length == 0) pieces_.pop_back();
      }
    }
    std::vector<CharFormat> formats;
    formats.reserve(resolved_.size());
    for (const RawFormat& f : resolved_) formats.push_back(ToCharFormat(f));
    RichText text =
        wide_mode_ ? RichText::FromPieces(std::move(wide_), formats, std::move(pieces_))
                   : RichText::FromNarrowPieces(std::move(narrow_), formats, std::move(pieces_));
    // Line breaks are whole unless a lone CR or LF came in as a character.
    return lone_breaks_ ? WholeLineBreaks(std::move(text)) : text;
  }

 private:
  // Printable ASCII other than the RTF syntax characters: in every code page
  // a character of its own, and never part of a control.
  static constexpr bool IsPlainAscii(char c) {
    return c >= 0x20 && c < 0x7F && c != '{' && c != '}' && c != '\\';
  }

  // The end of the plain ASCII from `p` on (at most `end`), by a table of the
  // 256 byte values: the loop over most of a document's bytes.
  static const char* PlainAsciiEnd(const char* p, const char* end) {
    static constexpr auto kPlain = [] {
      std::array<bool, 256> plain{};
      for (int b = 0; b < 256; ++b) plain[b] = IsPlainAscii(static_cast<char>(b));
      return plain;
    }();
    while (p != end && kPlain[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }

  // The format of \plain: font and size resolve at output time, because the
  // font table follows the first \plain a document may hold.
  RawFormat Plain() const {
    RawFormat f;
    f.color = fallback_.color;
    f.highlight = fallback_.highlight;
    f.bold = fallback_.bold;
    f.italic = fallback_.italic;
    f.underline = fallback_.underline;
    f.protect = fallback_.protect;
    return f;
  }

  CharFormat ToCharFormat(const RawFormat& f) const {
    CharFormat out;
    out.fontName = font_names_[static_cast<std::size_t>(f.font)];
    out.size = f.size;
    out.color = f.color;
    out.highlight = f.highlight;
    out.bold = f.bold;
    out.italic = f.italic;
    out.underline = f.underline;
    out.protect = f.protect;
    return out;
  }

  void OpenGroup() {
    // Past the limit braces are only counted, so that closing ones still pair up: after 4098
    // opened groups overflow_ is 2, and the next two closing braces lower it without touching the
    // stack.
    if (stack_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    stack_.push_back(state_);
    skip_fallback_ = 0;
  }

  // Returns false only for a closing brace with no open group left, which is the end of the
  // document.
  bool CloseGroup() {
    skip_fallback_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return true;
    }
    if (stack_.empty()) return false;
    // Saves a font entry that ended without ';'. This has to happen before the parent's state
    // replaces the destination. After a ';' font_number_ is already empty, so nothing is saved
    // twice.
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
    const std::string_view letters = std::string_view(in_).substr(start, pos_ - start);
    const Control word = letters.size() <= 32 ? Classify(letters) : Control::kOther;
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
    if (skip_fallback_ > 0 && word != Control::kBin) {
      --skip_fallback_;
      return;
    }
    if (word == Control::kOther) {
      if (letters.size() <= 32 && IsSkippedDestination(letters)) {
        state_.destination = Destination::kSkip;
      }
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
        Word(Control::kPar, std::nullopt);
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

  void Word(Control w, std::optional<long> param) {
    const long n = param.value_or(1);
    RawFormat& f = state_.format;
    if (w == Control::kBin) {
      const std::size_t count = param && *param > 0 ? static_cast<std::size_t>(*param) : 0;
      pos_ += std::min(count, in_.size() - pos_);
      return;
    }
    // Unicode characters count in the text and in font names alike.
    if (w == Control::kUc && state_.destination != Destination::kSkip) {
      state_.unicode_skip = static_cast<int>(std::clamp<long>(n, 0, 16));
      return;
    }
    if (w == Control::kU && param && *param >= -32768 && *param <= 65535) {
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
    if (w == Control::kFontTable) {
      state_.destination = Destination::kFontTable;
      return;
    }
    if (w == Control::kColorTable) {
      state_.destination = Destination::kColorTable;
      return;
    }
    switch (state_.destination) {
      case Destination::kFontTable:
        if (w == Control::kF && param) {
          if (font_number_) CommitFont();
          font_number_ = *param;
          font_name_.clear();
        }
        return;
      case Destination::kColorTable: {
        const int v = static_cast<int>(std::clamp<long>(n, 0, 255));
        if (w == Control::kRed) red_ = v;
        if (w == Control::kGreen) green_ = v;
        if (w == Control::kBlue) blue_ = v;
        return;
      }
      case Destination::kSkip:
        return;  // nothing of a skipped destination counts
      case Destination::kText:
        break;
    }
    switch (w) {
      case Control::kAnsiCodePage:
        if (param) code_page_.Select(*param);
        return;
      case Control::kDefaultFont:
        if (param) {
          default_font_ = *param;
          default_name_.reset();
        }
        return;
      case Control::kPlain:
        Flush();
        f = Plain();
        return;
      case Control::kBold:
        f.bold = n != 0;
        return;
      case Control::kItalic:
        f.italic = n != 0;
        return;
      case Control::kUnderlineNone:
        f.underline = false;
        return;
      case Control::kUnderline:
        f.underline = n != 0;
        return;
      case Control::kProtect:
        f.protect = n != 0;
        return;
      case Control::kF:
        if (auto it = fonts_.find(n); it != fonts_.end()) f.font = it->second;
        return;
      case Control::kFontSize:
        if (n > 0) f.size = static_cast<int>((std::min<long>(n, 32767) + 1) / 2);
        return;
      case Control::kColor:
        f.color = TableColor(n).value_or(fallback_.color);
        return;
      case Control::kHighlight:
        f.highlight = n == 0 ? kNoHighlight : TableColor(n).value_or(kNoHighlight);
        return;
      case Control::kPar:
        Text(U"\r\n");
        last_par_end_ = Count();
        return;
      case Control::kLineBreak:
        Text(U"\r\n");
        return;
      case Control::kTab:
        Text(U"\t");
        return;
      case Control::kEmDash:
        Character(0x2014);
        return;
      case Control::kEnDash:
        Character(0x2013);
        return;
      case Control::kLeftQuote:
        Character(0x2018);
        return;
      case Control::kRightQuote:
        Character(0x2019);
        return;
      case Control::kLeftDoubleQuote:
        Character(0x201C);
        return;
      case Control::kRightDoubleQuote:
        Character(0x201D);
        return;
      case Control::kBullet:
        Character(0x2022);
        return;
      default:
        return;
    }
  }

  // Empty both for an index outside the table and for an "auto" entry; callers supply their own
  // default.
  std::optional<Color> TableColor(long index) const {
    if (index < 0 || index >= static_cast<long>(colors_.size())) return std::nullopt;
    return colors_[static_cast<std::size_t>(index)];
  }

  // The number of `name` in the table of font names, added when new.
  int FontNumber(const std::string& name) {
    const auto [it, added] = font_numbers_.try_emplace(name, static_cast<int>(font_names_.size()));
    if (added) font_names_.push_back(name);
    return it->second;
  }

  void CommitFont() {
    std::string name = font_name_;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (!name.empty()) {
      fonts_[*font_number_] = FontNumber(name);
      default_name_.reset();
    }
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
        if (c == '\r' || c == '\n') lone_breaks_ = true;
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
    RawFormat f = state_.format;
    if (f.font == kDocumentFont) f.font = DefaultFont();
    if (f.size == 0) f.size = 12;
    if (pending && !(f == resolved_[pending_id_])) Flush();
    pending_raw_ = state_.format;
    pending_id_ = FormatId(f);
  }

  // The number of the resolved format `f` among the document's formats.
  // A document switches among a few formats (\cf2 ... \cf1): the last
  // ones found are looked at before the table.
  std::uint32_t FormatId(const RawFormat& f) {
    for (const std::uint32_t id : recent_ids_) {
      if (id < resolved_.size() && resolved_[id] == f) return id;
    }
    const auto [it, added] =
        format_ids_.try_emplace(f, static_cast<std::uint32_t>(resolved_.size()));
    if (added) resolved_.push_back(f);
    recent_ids_[next_recent_] = it->second;
    next_recent_ = (next_recent_ + 1) % recent_ids_.size();
    return it->second;
  }

  // The font of text in the document's default font, by its name's number.
  int DefaultFont() {
    if (!default_name_) {
      if (auto it = fonts_.find(default_font_); it != fonts_.end()) {
        default_name_ = it->second;
      } else if (!fonts_.empty()) {
        default_name_ = fonts_.begin()->second;
      } else {
        default_name_ = FontNumber(fallback_.fontName);
      }
    }
    return *default_name_;
  }

  // Gives the pending characters their run.
  void Flush() {
    const std::size_t length = Count() - pending_start_;
    if (length == 0) return;
    if (!pieces_.empty() && pieces_.back().id == pending_id_) {
      pieces_.back().length += length;
    } else {
      pieces_.push_back({length, pending_id_});
    }
    pending_start_ = Count();
  }

  // Lone CR or LF bytes (from \'0d or \'0a) become CR LF in their format.
  // A text without them is returned as it is, uncopied.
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
  // The next unread character; it never exceeds in_.size().
  std::size_t pos_ = 0;
  State state_;
  std::vector<State> stack_;
  // Nonzero only while stack_ is at kMaxDepth.
  std::size_t overflow_ = 0;
  int skip_fallback_ = 0;
  CodePage code_page_;
  std::optional<char32_t> high_surrogate_;

  // Font names by number (each name once), and the document's fonts: its
  // font numbers with the number of their names.
  std::vector<std::string> font_names_;
  std::map<std::string, int> font_numbers_;
  std::map<long, int> fonts_;
  long default_font_ = 0;
  std::optional<int> default_name_;  // DefaultFont's answer until the fonts change
  // Set while a font entry is being read; font_name_ collects its name meanwhile.
  std::optional<long> font_number_;
  std::string font_name_;

  // Indexed by the N of \cfN and \highlightN, so empty entries must be kept to hold their place.
  std::vector<std::optional<Color>> colors_;
  std::optional<int> red_, green_, blue_;

  // The document so far: its characters (one a byte while all lie below
  // U+0100, then four bytes each), and their formats as pieces up to
  // pending_start_, each naming its format by number in resolved_; the
  // characters after it are in format pending_id_.
  std::vector<unsigned char> narrow_;
  std::vector<char32_t> wide_;
  bool wide_mode_ = false;
  bool lone_breaks_ = false;  // a CR or LF came in on its own
  std::vector<RawFormat> resolved_;
  std::unordered_map<RawFormat, std::uint32_t, RawFormatHash> format_ids_;
  std::array<std::uint32_t, 4> recent_ids_ = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
  std::size_t next_recent_ = 0;
  std::vector<FormatRuns::Piece> pieces_;
  std::size_t pending_start_ = 0;
  std::uint32_t pending_id_ = 0;
  RawFormat pending_raw_;  // state_.format when pending_id_ was resolved
  std::optional<std::size_t> last_par_end_;
};

}  // namespace

// The match is exact and at the first byte, so leading white space makes the content plain text.
// It also assures Reader of the "{" that it steps over.
bool LooksLikeRtf(const std::string& content) { return content.rfind("{\\rtf", 0) == 0; }

RichText ReadRtf(const std::string& rtf, const CharFormat& fallback) {
  if (!LooksLikeRtf(rtf)) {
    // Plain text: UTF-8 when it is, else Windows-1252.
    return RichText::FromPlainText(text::TextFromFileBytes(rtf), fallback);
  }
  return Reader(rtf, fallback).Read();
}

}  // namespace app
