#include "spin/caret_scan.h"

#include <algorithm>

#include "spin/utf8.h"

namespace spin {

namespace {

// The scans run over the text's characters (code points), so that positions
// and spans count what the editor counts and never cut a character.
using Chars = std::u32string_view;

bool IsBlank(char32_t c) { return c <= 32; }

// The taken run [first, last) of the text (0-based), trimmed, with the span of
// the trimmed part. An empty trimmed text gets an empty span where its
// trailing blanks ended (or where the run began).
struct Taken {
  std::string text;
  TargetSpan span;
};

Taken TrimRun(Chars text, int first, int last) {
  int a = first;
  int b = last;
  while (a < b && IsBlank(text[a])) ++a;
  while (b > a && IsBlank(text[b - 1])) --b;
  return {ToUtf8(text.substr(a, b - a)), {a, b}};
}

// Forward scan from 0-based `from`: the character there unconditionally,
// then every following one until a delimiter or the end. Returns the end.
int ScanForward(Chars text, int from, const TCharSet& delims) {
  const int length = static_cast<int>(text.size());
  int end = from + 1;
  while (end < length && !delims.Contains(text[end])) ++end;
  return end;
}

// The scheme shared by SentenceAt and ItemAt: backward scan down to position
// 1 (1-based), start after the delimiter found above 1, nothing taken when
// the start lies beyond the end.
Taken ScanFromOne(Chars text, int caret, const TCharSet& delims) {
  const int length = static_cast<int>(text.size());
  int p = std::clamp(caret, 1, length);  // 1-based; text[p - 1] is before the caret
  while (p > 1 && !delims.Contains(text[p - 1])) --p;
  const int start = p > 1 ? p + 1 : 1;  // 1-based
  if (start > length) return {std::string(), {length, length}};
  return TrimRun(text, start - 1, ScanForward(text, start - 1, delims));
}

}  // namespace

std::string TrimControls(std::string_view text) {
  // Characters 0 to 32 are single bytes in UTF-8.
  std::size_t a = 0;
  std::size_t b = text.size();
  while (a < b && static_cast<unsigned char>(text[a]) <= 32) ++a;
  while (b > a && static_cast<unsigned char>(text[b - 1]) <= 32) --b;
  return std::string(text.substr(a, b - a));
}

std::string WordAt(std::string_view utf8, int caret, TargetSpan& span) {
  if (utf8.empty()) return std::string();
  const std::u32string chars = ToUtf32(utf8);
  const Chars text = chars;
  span = {};
  const int length = static_cast<int>(text.size());
  const TCharSet& delims = CaretWordDelims;
  // 1-based; position 0 reads as character 0, a delimiter, so the scan stops.
  int p = std::clamp(caret, 0, length);
  while (p > 0 && !delims.Contains(text[p - 1])) --p;
  int first;
  int last;
  if (p == 0) {
    // Reached the place before the text: take from position 1 only what is
    // not a delimiter.
    first = 0;
    last = 0;
    while (last < length && !delims.Contains(text[last])) ++last;
  } else {
    // Start after the delimiter; beyond the end it is clipped to the last
    // character, which is then taken.
    first = std::min(p + 1, length) - 1;
    last = ScanForward(text, first, delims);
  }
  Taken taken = TrimRun(text, first, last);
  span = taken.span;
  return taken.text;
}

std::string SentenceAt(std::string_view text, int caret, bool clause, TargetSpan& span) {
  span = {};
  if (text.empty()) return std::string();
  Taken taken = ScanFromOne(ToUtf32(text), caret, clause ? ClauseDelims : SentenceDelims);
  span = taken.span;
  return taken.text;
}

std::string ItemAt(std::string_view text, int caret, const TCharSet& delims) {
  if (text.empty()) return std::string();
  return ScanFromOne(ToUtf32(text), caret, delims).text;
}

}  // namespace spin
