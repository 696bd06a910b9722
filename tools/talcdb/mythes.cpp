#include "tools/talcdb/mythes.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "text/text_encoding.h"
#include "text/windows_1252.h"
#include "tools/talcdb/input_file.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

struct TConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

// Converts texts from the thesaurus' encoding to the target encoding,
// refusing characters that the target does not have.
class TConversion {
 public:
  TConversion(const std::string& encoding, TTextEncoding target) {
    UErrorCode status = U_ZERO_ERROR;
    from_.reset(ucnv_open(encoding.c_str(), &status));
    if (U_FAILURE(status))
      throw TToolError(fmt::format(kMsgDatLine, 1, fmt::format(kMsgUnknownEncoding, encoding)));
    to_.reset(ucnv_open(target == TTextEncoding::kUtf8 ? "UTF-8" : "windows-1252", &status));
    ucnv_setFromUCallBack(to_.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(from_.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) throw TToolError(kMsgCannotConvertThesaurus);
    asciiCompatible_ = KeepsAscii(from_.get());
  }

  bool Convert(std::string_view text, std::string& out) {
    bool ascii = asciiCompatible_;
    for (std::size_t i = 0; ascii && i < text.size(); ++i)
      ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii) {
      out.assign(text);
      return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    wide_.resize(text.size() * 2 + 2);
    const int32_t n = ucnv_toUChars(from_.get(), wide_.data(), static_cast<int32_t>(wide_.size()),
                                    text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return false;
    out.resize(static_cast<std::size_t>(n) * 4 + 4);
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

// The marks at the end of a synonym, in UTF-8, that the thesauri of each
// language use. kDrop: the word is no synonym (a broader or narrower term,
// a related term, an antonym) and is left out; kKeep: a similar term,
// kept without its mark. Marks are compared after conversion to UTF-8, so
// one table serves every encoding; a synonym whose mark is in no row keeps
// it (usage labels such as "(ugs.)" say something the writer wants).
enum class TMarkRule { kDrop, kKeep };
struct TAnnotation {
  const char* mark;
  TMarkRule rule;
};
constexpr TAnnotation kAnnotations[] = {
    // English (mythes-en-us)
    {" (generic term)", TMarkRule::kDrop},
    {" (related term)", TMarkRule::kDrop},
    {" (antonym)", TMarkRule::kDrop},
    {" (similar term)", TMarkRule::kKeep},
    // German (mythes-de: "Oberbegriff"; the others as the format names them)
    {" (Oberbegriff)", TMarkRule::kDrop},
    {" (Unterbegriff)", TMarkRule::kDrop},
    {" (Antonym)", TMarkRule::kDrop},
    {" (Gegenbegriff)", TMarkRule::kDrop},
    // Polish (mythes-pl)
    {" (poj\xC4\x99"
     "cie nadrz\xC4\x99"
     "dne)",
     TMarkRule::kDrop},
    {" (poj\xC4\x99"
     "cie podrz\xC4\x99"
     "dne)",
     TMarkRule::kDrop},
    {" (antonim)", TMarkRule::kDrop},
    // Spanish (mythes-es): "Antónimo", which the ISO-8859-1 file holds as
    // the UTF-8 bytes of a replacement character in place of the "ó"
    {" (Ant\xC3\xB3nimo)", TMarkRule::kDrop},
    {" (Ant\xC3\xAF\xC2\xBF\xC2\xBDnimo)", TMarkRule::kDrop},
};

// The synonym without a mark to keep, or nothing when a mark drops it.
std::optional<std::string_view> ApplyAnnotations(std::string_view word) {
  for (const TAnnotation& a : kAnnotations) {
    if (!EndsWith(word, a.mark)) continue;
    if (a.rule == TMarkRule::kDrop) return std::nullopt;
    word.remove_suffix(std::string_view(a.mark).size());
    return word;
  }
  return word;
}

// The label before a sense's first bar, read in UTF-8 without its
// brackets: the part of speech (English, French, Italian, Portuguese,
// Spanish), or the relation of the whole sense (Russian labels its senses
// "синоним", "сходный термин", "антоним", "связанный термин"). German,
// Polish and Spanish senses mostly carry "-": nothing is known of them.
struct TSenseLabel {
  const char* label;
  const char* pos;  // the letters of docs/senses.md, "" when none
  char relation;    // of every term of the sense
};
constexpr TSenseLabel kSenseLabels[] = {
    {"noun", "n", 's'},
    {"verb", "v", 's'},
    {"adj", "a", 's'},
    {"adv", "r", 's'},
    // Russian
    {"\xD1\x81\xD0\xB8\xD0\xBD\xD0\xBE\xD0\xBD\xD0\xB8\xD0\xBC", "", 's'},
    {"\xD1\x81\xD1\x85\xD0\xBE\xD0\xB4\xD0\xBD\xD1\x8B\xD0\xB9 "
     "\xD1\x82\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB8\xD0\xBD",
     "", 'i'},
    {"\xD0\xB0\xD0\xBD\xD1\x82\xD0\xBE\xD0\xBD\xD0\xB8\xD0\xBC", "", 'a'},
    {"\xD1\x81\xD0\xB2\xD1\x8F\xD0\xB7\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB9 "
     "\xD1\x82\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB8\xD0\xBD",
     "", 'r'},
    // Italian and Portuguese
    {"s.", "n", 's'},
    {"s.m.", "n", 's'},
    {"s.f.", "n", 's'},
    {"s.m.f.", "n", 's'},
    {"s.m.inv.", "n", 's'},
    {"s.f.inv.", "n", 's'},
    {"v.", "v", 's'},
    {"v.tr.", "v", 's'},
    {"agg.", "a", 's'},
    {"adj.", "a", 's'},
    {"avv.", "r", 's'},
    {"adv.", "r", 's'},
};

// French labels name one or more parts of speech: "Adjectif Nom Verbe".
constexpr std::pair<const char*, char> kFrenchParts[] = {
    {"Nom", 'n'}, {"Verbe", 'v'}, {"Adjectif", 'a'}, {"Adverbe", 'r'}};

// The relation marks at the end of a term, in UTF-8, per language;
// English "(similar term)" and the rest. A term without one is a synonym.
struct TTermMark {
  const char* mark;
  char relation;
};
constexpr TTermMark kTermMarks[] = {
    {" (generic term)", 'b'},
    {" (similar term)", 'i'},
    {" (related term)", 'r'},
    {" (antonym)", 'a'},
    {" (Oberbegriff)", 'b'},
    {" (Unterbegriff)", 'n'},
    {" (Antonym)", 'a'},
    {" (Gegenbegriff)", 'a'},
    {" (poj\xC4\x99"
     "cie nadrz\xC4\x99"
     "dne)",
     'b'},
    {" (poj\xC4\x99"
     "cie podrz\xC4\x99"
     "dne)",
     'n'},
    {" (antonim)", 'a'},
    {" (Ant\xC3\xB3nimo)", 'a'},
    {" (Ant\xC3\xAF\xC2\xBF\xC2\xBDnimo)", 'a'},
};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The part of speech and the relation of a sense from its label.
std::pair<std::string, char> ReadSenseLabel(std::string_view label) {
  label = Trim(label);
  if (label.size() >= 2 && label.front() == '(' && label.back() == ')') {
    label = Trim(label.substr(1, label.size() - 2));
  }
  for (const TSenseLabel& l : kSenseLabels) {
    if (label == l.label) return {l.pos, l.relation};
  }
  std::string pos;
  std::size_t start = 0;
  while (start < label.size()) {
    std::size_t end = std::min(label.find(' ', start), label.size());
    const std::string_view part = label.substr(start, end - start);
    for (const auto& [name, letter] : kFrenchParts) {
      if (part == name && pos.find(letter) == std::string::npos) pos += letter;
    }
    start = end + 1;
  }
  std::string ordered;  // in the memo's order of letters
  for (char letter : std::string_view("nvar")) {
    if (pos.find(letter) != std::string::npos) ordered += letter;
  }
  return {ordered, 's'};
}

// A term's relation and the term without its relation mark (usage marks
// such as "(ugs.)" or "(vulg.)" stay: the reader filters on them).
std::pair<char, std::string_view> ReadTermMark(std::string_view term, char senseRelation) {
  for (const TTermMark& m : kTermMarks) {
    if (EndsWith(term, m.mark)) {
      term.remove_suffix(std::string_view(m.mark).size());
      return {senseRelation == 'a' ? 'a' : m.relation, term};
    }
  }
  return {senseRelation, term};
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

TThesaurus ReadMythes(const std::string& path, TTextEncoding target) {
  TLineReader lines(ReadInput(path, fmt::format(kMsgCannotReadThesaurus, path)));
  std::string_view line;
  if (lines.Next(line) && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (line.empty()) throw TToolError(fmt::format(kMsgDatLine, 1, kMsgNoEncodingName));
  TConversion convert(std::string(line), target);
  TConversion toUtf8(std::string(line), TTextEncoding::kUtf8);
  const auto fail = [&](const std::string& what) {
    throw TToolError(fmt::format(kMsgDatLine, lines.Number(), what));
  };

  TThesaurus result;
  std::string headword, synonym;
  std::unordered_set<std::string> seen;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    const std::size_t bar = line.rfind('|');
    int senses = 0;
    if (bar == std::string_view::npos ||
        std::from_chars(line.data() + bar + 1, line.data() + line.size(), senses).ec !=
            std::errc() ||
        senses < 0) {
      fail(kMsgExpectedSenses);
    }
    const bool keep = convert.Convert(line.substr(0, bar), headword);
    TThesaurusEntry entry{headword, {}, {}};
    std::string utf8, label, senseTerm;
    seen.clear();
    for (int s = 0; s < senses; ++s) {
      if (!lines.Next(line)) fail(fmt::format(kMsgEndsInSenses, headword));
      std::size_t start = line.find('|');  // the part of speech comes first
      const std::string_view rawLabel = line.substr(0, start);
      const auto [pos, senseRelation] = toUtf8.Convert(rawLabel, label)
                                            ? ReadSenseLabel(label)
                                            : std::pair<std::string, char>{"", 's'};
      if (!entry.senses.empty()) entry.senses += "\r\n";
      entry.senses += pos;
      while (start != std::string_view::npos) {
        const std::size_t end = line.find('|', start + 1);
        std::string_view raw = line.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        start = end;
        if (raw.empty()) continue;
        // Marks are read in UTF-8; a text that does not even convert to it
        // is dropped below as any other.
        if (!toUtf8.Convert(raw, utf8)) {
          result.droppedSynonyms += keep ? 1 : 0;
          continue;
        }
        const auto [relation, term] = ReadTermMark(utf8, senseRelation);
        if (!term.empty()) {
          if (target == TTextEncoding::kUtf8) {
            senseTerm.assign(term);
          } else if (!text::Utf8ToCp1252(term, senseTerm)) {
            senseTerm.clear();
          }
          if (!senseTerm.empty()) {
            entry.senses += '\t';
            entry.senses += relation;
            entry.senses += senseTerm;
          }
        }
        // A sense that is all antonyms gives the synonym list nothing.
        if (senseRelation == 'a') continue;
        const std::optional<std::string_view> word = ApplyAnnotations(utf8);
        if (!word || word->empty()) continue;
        if (target == TTextEncoding::kUtf8) {
          synonym.assign(*word);
        } else if (!text::Utf8ToCp1252(*word, synonym)) {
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

std::string CollationOfThesaurus(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.rfind("th_", 0) != 0) return "root";
  name =
      name.substr(3, name.find('.') == std::string::npos ? std::string::npos : name.find('.') - 3);
  // "de_DE_v2" -> "de_DE"; "ru" -> "ru"
  std::string language;
  for (std::size_t start = 0, part = 0; start <= name.size(); ++part) {
    const std::size_t end = std::min(name.find('_', start), name.size());
    const std::string piece = name.substr(start, end - start);
    const bool letters = !piece.empty() && std::all_of(piece.begin(), piece.end(), ::isalpha);
    if (!letters || part > 1) break;
    language += (part ? "_" : "") + piece;
    start = end + 1;
  }
  return language.empty() ? "root" : language;
}

}  // namespace talcdb::tool
