#include "spin/string_manager.h"

#include <algorithm>
#include <stdexcept>

#include "spin/ansi_case.h"

namespace spin {
namespace {

[[noreturn]] void RangeError() { throw std::out_of_range("Range check error"); }

TextPos Length(std::string_view s) { return static_cast<TextPos>(s.size()); }

// The character at 1-based position p; the caller has checked the range.
char At(std::string_view s, TextPos p) { return s[static_cast<std::size_t>(p - 1)]; }

bool SameText(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!UpperCaseEqual(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

const TStringManager& StringManager() {
  static const TStringManager instance;
  return instance;
}

char TStringManager::UpperChar(char c) const { return AnsiUpper(c); }
char TStringManager::LowerChar(char c) const { return AnsiLower(c); }

void TStringManager::UpperChar(std::string& s, TextPos pos) const {
  if (pos < 1 || pos > Length(s)) RangeError();
  s[static_cast<std::size_t>(pos - 1)] = AnsiUpper(At(s, pos));
}

void TStringManager::LowerChar(std::string& s, TextPos pos) const {
  if (pos < 1 || pos > Length(s)) RangeError();
  s[static_cast<std::size_t>(pos - 1)] = AnsiLower(At(s, pos));
}

TextPos TStringManager::PosFrom(std::string_view sub, std::string_view s, TextPos start) const {
  if (start < 1) start = 1;
  if (Length(s) < start) return 0;
  if (sub.empty()) RangeError();
  std::size_t found = s.find(sub, static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<TextPos>(found) + 1;
}

TextPos TStringManager::PosTextFrom(std::string_view sub, std::string_view s, TextPos start) const {
  if (sub.empty()) return 0;
  if (start < 1) start = 1;
  const TextPos last = Length(s) - Length(sub) + 1;
  for (TextPos p = start; p <= last; ++p) {
    if (SameText(sub, s.substr(static_cast<std::size_t>(p - 1), sub.size()))) return p;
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
                                    const TCharSet& delims, TextPos start) const {
  if (word.empty()) return 0;
  if (start < 1) start = 1;
  if (Length(word) + start > Length(s) + 1) return 0;
  for (TextPos p = start; p <= Length(s); ++p) {
    if (!UpperCaseEqual(At(s, p), word[0])) continue;
    if (p > 1 && !delims.Contains(At(s, p - 1))) continue;
    if (Length(word) + p > Length(s) + 1) return 0;
    if (!SameText(word.substr(1), s.substr(static_cast<std::size_t>(p), word.size() - 1))) {
      continue;
    }
    const TextPos after = p + Length(word);
    if (after > Length(s) || delims.Contains(At(s, after))) return p;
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
  while (i < s.size()) {
    while (i < s.size() && delims.Contains(s[i])) ++i;
    const std::size_t begin = i;
    while (i < s.size() && !delims.Contains(s[i])) ++i;
    if (i > begin) list.emplace_back(s.substr(begin, i - begin));
  }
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
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string TStringManager::CopyRange(std::string_view s, TextPos from, TextPos to) const {
  if (from < 1) from = 1;
  if (to > Length(s)) to = Length(s);
  if (to < from) return {};
  return std::string(
      s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

// The scan keeps the text in two parts: `out`, the part before the scan
// position with every replacement already made, and the untouched rest of the
// original from `i` on. The current text is always out + s[i..], so "the
// character before the candidate" is the last character of `out`, and text
// that was just inserted lies in `out` and is never searched again.
int TStringManager::ReplaceEx(std::string_view find, std::string_view replace, std::string& s,
                              TextPos& start, TReplaceOptions options,
                              const TCharSet& delims) const {
  if (s.empty() || find.empty() || start + Length(find) > Length(s) + 1) {
    start = 0;
    return 0;
  }
  if (start == 0) start = 1;
  if (start < 0) RangeError();

  const bool ignoreCase = options.Has(roIgnoreCase);
  const bool wholeWord = options.Has(roWholeWord) && !delims.Empty();
  const bool eatDelimiter = wholeWord && options.Has(roEatDelimiter);
  const std::string_view src = s;
  const std::size_t n = find.size();

  std::string out;
  int count = 0;
  std::size_t i = static_cast<std::size_t>(start - 1);  // 0-based scan position in src
  std::size_t copied = 0;                               // src[0..copied) is in out

  auto matchesAt = [&](std::size_t p) {
    if (ignoreCase ? !UpperCaseEqual(src[p], find[0]) : src[p] != find[0]) return false;
    std::string_view candidate = src.substr(p + 1, n - 1);
    if (ignoreCase ? !SameText(find.substr(1), candidate) : candidate != find.substr(1)) {
      return false;
    }
    if (!wholeWord) return true;
    // The character before the candidate in the current text out + src[copied..].
    if (p > copied) {
      if (!delims.Contains(src[p - 1])) return false;
    } else if (!out.empty() && !delims.Contains(out.back())) {
      return false;
    }
    return p + n == src.size() || delims.Contains(src[p + n]);
  };

  while (i + n <= src.size()) {
    if (!matchesAt(i)) {
      ++i;
      continue;
    }
    out.append(src.substr(copied, i - copied));
    copied = i;
    std::size_t end = i + n;  // the removed span is src[i..end) plus an eaten delimiter
    const bool wholeText = out.empty() && end == src.size();
    if (eatDelimiter && !wholeText) {
      if (end < src.size()) {
        ++end;
      } else if (!out.empty()) {
        out.pop_back();
      }
    }
    if (options.Has(roPreserveCase) && !replace.empty()) {
      std::string cased(replace);
      const std::size_t k = std::min(n, cased.size());
      for (std::size_t j = 0; j < k; ++j) {
        cased[j] = IsAnsiUpper(src[i + j]) ? AnsiUpper(cased[j]) : AnsiLower(cased[j]);
      }
      out += cased;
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
