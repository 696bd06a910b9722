#include "tools/talcdb/mythes.h"

#include <unicode/ucnv.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

struct TConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

// Converts texts from the thesaurus' encoding to Windows-1252, refusing
// characters that Windows-1252 does not have.
class TTo1252 {
 public:
  explicit TTo1252(const std::string& encoding) {
    UErrorCode status = U_ZERO_ERROR;
    from_.reset(ucnv_open(encoding.c_str(), &status));
    if (U_FAILURE(status)) throw TToolError("DAT line 1: unknown encoding '" + encoding + "'");
    to_.reset(ucnv_open("windows-1252", &status));
    ucnv_setFromUCallBack(to_.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    ucnv_setToUCallBack(from_.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) throw TToolError("cannot convert text to Windows-1252");
    asciiCompatible_ = KeepsAscii(from_.get());
  }

  bool Convert(std::string_view text, std::string& out) {
    bool ascii = asciiCompatible_;
    for (std::size_t i = 0; ascii && i < text.size(); ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii) {
      out.assign(text);
      return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    wide_.resize(text.size() * 2 + 2);
    const int32_t n = ucnv_toUChars(from_.get(), wide_.data(), static_cast<int32_t>(wide_.size()),
                                    text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return false;
    out.resize(static_cast<std::size_t>(n) * 2 + 2);
    const int32_t m = ucnv_fromUChars(to_.get(), out.data(), static_cast<int32_t>(out.size()),
                                      wide_.data(), n, &status);
    if (U_FAILURE(status)) return false;
    out.resize(static_cast<std::size_t>(m));
    return true;
  }

 private:
  static bool KeepsAscii(UConverter* c) {
    // UTF-8, ISO-8859-x, KOI8-R and the Windows code pages all keep ASCII.
    UErrorCode status = U_ZERO_ERROR;
    const char* name = ucnv_getName(c, &status);
    const std::string_view n = name ? name : "";
    return U_SUCCESS(status) && n.find("UTF-16") == std::string_view::npos &&
           n.find("UTF-32") == std::string_view::npos;
  }

  TConverter from_, to_;
  std::vector<UChar> wide_;
  bool asciiCompatible_ = false;
};

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

class TLineReader {
 public:
  explicit TLineReader(std::string text) : text_(std::move(text)) {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string::npos ? text_.size() : end;
    line = std::string_view(text_).substr(pos_, stop - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = stop + 1;
    ++number_;
    return true;
  }
  int Number() const { return number_; }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

}  // namespace

TThesaurus ReadMythes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TToolError("cannot read the thesaurus '" + path + "'");
  TLineReader lines(std::string(std::istreambuf_iterator<char>(in), {}));
  std::string_view line;
  if (!lines.Next(line) || line.empty()) throw TToolError("DAT line 1: no encoding name");
  TTo1252 convert{std::string(line)};
  const auto fail = [&](const std::string& what) {
    throw TToolError("DAT line " + std::to_string(lines.Number()) + ": " + what);
  };

  TThesaurus result;
  std::string headword, synonym;
  std::unordered_set<std::string> seen;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    const std::size_t bar = line.rfind('|');
    int senses = 0;
    if (bar == std::string_view::npos ||
        std::from_chars(line.data() + bar + 1, line.data() + line.size(), senses).ec != std::errc() ||
        senses < 0) {
      fail("expected 'headword|number of senses'");
    }
    const bool keep = convert.Convert(line.substr(0, bar), headword);
    TThesaurusEntry entry{headword, {}};
    seen.clear();
    for (int s = 0; s < senses; ++s) {
      if (!lines.Next(line)) fail("the file ends inside the senses of '" + headword + "'");
      std::size_t start = line.find('|');  // the part of speech comes first
      while (start != std::string_view::npos) {
        const std::size_t end = line.find('|', start + 1);
        std::string_view word = line.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        start = end;
        if (EndsWith(word, " (generic term)") || EndsWith(word, " (related term)") ||
            EndsWith(word, " (antonym)") || word.empty()) {
          continue;
        }
        if (EndsWith(word, " (similar term)")) word.remove_suffix(sizeof(" (similar term)") - 1);
        if (!convert.Convert(word, synonym)) {
          result.droppedSynonyms += keep ? 1 : 0;
          continue;
        }
        if (!seen.insert(synonym).second) continue;
        if (!entry.synonyms.empty()) entry.synonyms += "\r\n";
        entry.synonyms += synonym;
      }
    }
    if (keep) {
      result.entries.push_back(std::move(entry));
    } else {
      ++result.skippedEntries;
    }
  }
  return result;
}

}  // namespace talcdb::tool
