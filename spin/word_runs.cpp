/*
 * Splits UTF-8 text into words in one left-to-right pass and folds a word's case for comparison,
 * with ASCII answered by hand and ICU asked for the rest.
 */
#include "spin/word_runs.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace spin {

namespace {

bool IsAsciiAlnum(UChar32 c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII is answered without ICU: most words of most articles are ASCII.
bool StartsWord(UChar32 c) { return c < 0x80 ? c >= 0 && IsAsciiAlnum(c) : u_isalnum(c); }

// A combining mark extends a word but cannot start one. U8_NEXT gives a negative value for
// malformed bytes, which the first branch turns into a word end.
bool ContinuesWord(UChar32 c) {
  if (c < 0x80) return c >= 0 && IsAsciiAlnum(c);
  return u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

}  // namespace

std::vector<WordRun> WordRuns(std::string_view text) {
  std::vector<WordRun> words;
  const char* s = text.data();
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (!StartsWord(c)) continue;
    std::int32_t end = i;
    while (i < length) {
      std::int32_t next = i;
      U8_NEXT(s, next, length, c);
      // i still stands before the rejected character, so the outer loop reads it again as a
      // separator; "a-b" gives 0..1 and 2..3.
      if (!ContinuesWord(c)) break;
      i = end = next;
    }
    words.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end)});
  }
  return words;
}

std::string FoldedWord(std::string_view utf8Word) {
  // Full case folding maps ASCII to ASCII lower case; only other text needs ICU.
  if (std::all_of(utf8Word.begin(), utf8Word.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string folded(utf8Word);
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
  }
  // Folding can change the byte length: "İ" goes from 2 bytes to 3, so offsets into the word do
  // not fit the result.
  icu::UnicodeString word = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8Word.data(), static_cast<std::int32_t>(utf8Word.size())));
  std::string folded;
  word.foldCase().toUTF8String(folded);
  return folded;
}

}  // namespace spin
