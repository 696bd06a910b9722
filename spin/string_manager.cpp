#include "spin/string_manager.h"

#include <algorithm>
#include <stdexcept>

#include "spin/char_case.h"
#include "spin/messages.h"
#include "spin/utf8.h"

namespace spin {
namespace {

[[noreturn]] void RangeError() { throw std::out_of_range(kMsgRangeCheck); }

constexpr std::size_t kNoMatch = std::string_view::npos;

TextPos Length(std::string_view s) { return static_cast<TextPos>(s.size()); }

// The character that starts at 0-based byte i.
char32_t CharAt(std::string_view s, std::size_t i) { return DecodeUtf8(s, i); }
// The character that ends at 0-based byte i (i > 0).
char32_t CharBefore(std::string_view s, std::size_t i) {
  return CharAt(s, PreviousCharStart(s, i));
}

// The byte length of the match of `sub` at byte `at` of `s`, or kNoMatch.
// Without regard to case, characters match when their folded forms do.
std::size_t MatchAt(std::string_view sub, std::string_view s, std::size_t at, bool ignore_case) {
  if (!ignore_case) {
    return s.size() - at >= sub.size() && s.compare(at, sub.size(), sub) == 0 ? sub.size()
                                                                              : kNoMatch;
  }
  std::size_t i = 0;
  std::size_t j = at;
  while (i < sub.size()) {
    if (j >= s.size()) return kNoMatch;
    const auto a = static_cast<unsigned char>(sub[i]);
    const auto b = static_cast<unsigned char>(s[j]);
    if ((a | b) < 0x80) {  // both ASCII
      if (a != b && FoldCase(a) != FoldCase(b)) return kNoMatch;
      ++i;
      ++j;
      continue;
    }
    if (FoldCase(DecodeUtf8(sub, i)) != FoldCase(DecodeUtf8(s, j))) return kNoMatch;
  }
  return j - at;
}

// The next character start after byte i.
std::size_t NextChar(std::string_view s, std::size_t i) {
  ++i;
  while (i < s.size() && !IsLeadByte(s[i])) ++i;
  return i;
}

}  // namespace

const TStringManager& StringManager() {
  static const TStringManager instance;
  return instance;
}

char32_t TStringManager::UpperChar(char32_t c) const { return UpperCase(c); }
char32_t TStringManager::LowerChar(char32_t c) const { return LowerCase(c); }

namespace {

void MapCharAt(std::string& s, TextPos pos, char32_t (*map)(char32_t)) {
  if (pos < 1 || pos > Length(s)) RangeError();
  const auto at = static_cast<std::size_t>(pos - 1);
  std::size_t end = at;
  const char32_t c = DecodeUtf8(s, end);
  std::string mapped;
  AppendUtf8(mapped, map(c));
  s.replace(at, end - at, mapped);
}

}  // namespace

void TStringManager::UpperChar(std::string& s, TextPos pos) const { MapCharAt(s, pos, UpperCase); }
void TStringManager::LowerChar(std::string& s, TextPos pos) const { MapCharAt(s, pos, LowerCase); }

TextPos TStringManager::PosFrom(std::string_view sub, std::string_view s, TextPos start) const {
  if (start < 1) start = 1;
  if (Length(s) < start) return 0;
  if (sub.empty()) RangeError();
  std::size_t found = s.find(sub, static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<TextPos>(found) + 1;
}

TextPos TStringManager::PosTextFrom(std::string_view sub, std::string_view s, TextPos start,
                                    TextPos* length) const {
  if (sub.empty()) return 0;
  if (start < 1) start = 1;
  for (auto p = static_cast<std::size_t>(start - 1); p < s.size(); ++p) {
    if (!IsLeadByte(s[p])) continue;
    const std::size_t n = MatchAt(sub, s, p, true);
    if (n != kNoMatch) {
      if (length) *length = static_cast<TextPos>(n);
      return static_cast<TextPos>(p) + 1;
    }
  }
  return 0;
}

TextPos TStringManager::LastPos(std::string_view sub, std::string_view s, TextPos start) const {
  if (sub.empty() || Length(s) < Length(sub)) return 0;
  TextPos p = (start >= 1 && start + Length(sub) < Length(s)) ? start : Length(s) - Length(sub) + 1;
  for (; p >= 1; --p) {
    if (s.substr(static_cast<std::size_t>(p - 1), sub.size()) == sub) return p;
  }
  return 0;
}

TextPos TStringManager::PosWordText(std::string_view word, std::string_view s,
                                    const TCharSet& delims, TextPos start, TextPos* length) const {
  if (word.empty()) return 0;
  if (start < 1) start = 1;
  for (auto p = static_cast<std::size_t>(start - 1); p < s.size(); p = NextChar(s, p)) {
    if (!IsLeadByte(s[p])) continue;
    const std::size_t n = MatchAt(word, s, p, true);
    if (n == kNoMatch) continue;
    if (p > 0 && !delims.Contains(CharBefore(s, p))) continue;
    if (p + n == s.size() || delims.Contains(CharAt(s, p + n))) {
      if (length) *length = static_cast<TextPos>(n);
      return static_cast<TextPos>(p) + 1;
    }
  }
  return 0;
}

std::string TStringManager::TextAfter(std::string_view sub, std::string_view s,
                                      TextPos start) const {
  const TextPos p = PosFrom(sub, s, start);
  if (p == 0) return {};
  return std::string(s.substr(static_cast<std::size_t>(p - 1) + sub.size()));
}

std::string TStringManager::TextBefore(std::string_view sub, std::string_view s,
                                       TextPos start) const {
  const TextPos p = PosFrom(sub, s, start);
  if (p == 0) return std::string(s);
  return std::string(s.substr(0, static_cast<std::size_t>(p - 1)));
}

std::string TStringManager::TextBeforeLast(std::string_view sub, std::string_view s) const {
  const TextPos p = LastPos(sub, s, -1);
  if (p == 0) return std::string(s);
  return std::string(s.substr(0, static_cast<std::size_t>(p - 1)));
}

std::vector<std::string>& TStringManager::SplitByChars(std::string_view s,
                                                       std::vector<std::string>& list,
                                                       const TCharSet& delims) const {
  std::size_t i = 0;
  std::size_t begin = 0;
  while (i < s.size()) {
    const std::size_t at = i;
    if (delims.Contains(DecodeUtf8(s, i))) {
      if (at > begin) list.emplace_back(s.substr(begin, at - begin));
      begin = i;
    }
  }
  if (s.size() > begin) list.emplace_back(s.substr(begin));
  return list;
}

std::vector<std::string> TStringManager::SplitByChars(std::string_view s,
                                                      const TCharSet& delims) const {
  std::vector<std::string> list;
  SplitByChars(s, list, delims);
  return list;
}

std::string TStringManager::LeftChars(std::string_view s, TextPos n) const {
  if (n <= 0) return {};
  return std::string(s.substr(0, ByteOffsetOfChar(s, static_cast<std::size_t>(n))));
}

std::string TStringManager::CopyRange(std::string_view s, TextPos from, TextPos to) const {
  if (from < 1) from = 1;
  if (to > Length(s)) to = Length(s);
  if (to < from) return {};
  return std::string(
      s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

namespace {

// `replace` with its k-th character upper-cased when the k-th character of
// `matched` is a capital and lower-cased otherwise, for as many characters
// as both have.
std::string CasedLike(std::string_view replace, std::string_view matched) {
  std::string out;
  out.reserve(replace.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < replace.size()) {
    char32_t c = DecodeUtf8(replace, i);
    if (j < matched.size()) c = IsUpperCase(DecodeUtf8(matched, j)) ? UpperCase(c) : LowerCase(c);
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

// The scan keeps the text in two parts: `out`, the part before the scan
// position with every replacement already made, and the untouched rest of the
// original from `i` on. The current text is always out + s[i..], so "the
// character before the candidate" is the last character of `out`, and text
// that was just inserted lies in `out` and is never searched again.
int TStringManager::ReplaceEx(std::string_view find, std::string_view replace, std::string& s,
                              TextPos& start, TReplaceOptions options,
                              const TCharSet& delims) const {
  const bool ignoreCase = options.Has(roIgnoreCase);
  // Without regard to case a match holds as many characters as `find`, not
  // always as many bytes; one byte a character is the shortest it can be.
  const TextPos shortest = ignoreCase ? static_cast<TextPos>(CharCount(find)) : Length(find);
  if (s.empty() || find.empty() || start + shortest > Length(s) + 1) {
    start = 0;
    return 0;
  }
  if (start == 0) start = 1;
  if (start < 0) RangeError();

  const bool wholeWord = options.Has(roWholeWord) && !delims.Empty();
  const bool eatDelimiter = wholeWord && options.Has(roEatDelimiter);
  const std::string_view src = s;

  std::string out;
  int count = 0;
  std::size_t i = static_cast<std::size_t>(start - 1);  // 0-based scan position in src
  std::size_t copied = 0;                               // src[0..copied) is in out

  // The byte length of a match at p, or kNoMatch.
  auto matchAt = [&](std::size_t p) {
    if (!IsLeadByte(src[p])) return kNoMatch;
    const std::size_t n = MatchAt(find, src, p, ignoreCase);
    if (n == kNoMatch || !wholeWord) return n;
    // The character before the candidate in the current text out + src[copied..].
    if (p > copied) {
      if (!delims.Contains(CharBefore(src, p))) return kNoMatch;
    } else if (!out.empty() && !delims.Contains(CharBefore(out, out.size()))) {
      return kNoMatch;
    }
    return p + n == src.size() || delims.Contains(CharAt(src, p + n)) ? n : kNoMatch;
  };

  while (i < src.size()) {
    const std::size_t n = matchAt(i);
    if (n == kNoMatch) {
      ++i;
      continue;
    }
    out.append(src.substr(copied, i - copied));
    copied = i;
    std::size_t end = i + n;  // the removed span is src[i..end) plus an eaten delimiter
    const bool wholeText = out.empty() && end == src.size();
    if (eatDelimiter && !wholeText) {
      if (end < src.size()) {
        end = NextChar(src, end);
      } else if (!out.empty()) {
        out.resize(PreviousCharStart(out, out.size()));
      }
    }
    if (options.Has(roPreserveCase) && !replace.empty()) {
      out += CasedLike(replace, src.substr(i, n));
    } else {
      out.append(replace);
    }
    ++count;
    i = copied = end;
    if (options.Has(roFirstOnly)) break;
  }
  if (count > 0) {
    out.append(src.substr(copied));
    s = std::move(out);
  }
  return count;
}

std::string TStringManager::ReplaceAll(std::string_view find, std::string_view replace,
                                       std::string_view source, bool ignoreCase, bool wholeWord,
                                       bool preserveCase, const TCharSet& delims) const {
  std::string copy(source);
  TReplaceOptions options;
  if (ignoreCase) options = options | roIgnoreCase;
  if (wholeWord) options = options | roWholeWord;
  if (preserveCase) options = options | roPreserveCase;
  TextPos start = 1;
  ReplaceEx(find, replace, copy, start, options, delims);
  return copy;
}

}  // namespace spin
