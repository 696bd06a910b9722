// TStringManager: the shared string toolkit. Search, cut, split and replace
// operations over UTF-8 strings.
//
// Positions are byte offsets counted from 1 (the first byte of a string is
// position 1) and a result of 0 means "not found"; the positions a search
// returns always start a character. Case is Unicode's (char_case.h): a search
// without regard to case compares case-folded characters, so a match may
// differ in bytes (never in characters) from the text searched for. The class has no state;
// StringManager() hands out the one shared instance, usable from any thread. Index violations raise
// std::out_of_range with the message "Range check error"; with valid arguments
// only an empty Sub given to PosFrom (and so to TextAfter and TextBefore) does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spin/char_set.h"

namespace spin {

// A 1-based position in a string; 0 means none.
using TextPos = std::ptrdiff_t;

// The options of ReplaceEx; the byte values are fixed (1, 2, 4, 8, 16).
enum TReplaceOption : std::uint8_t {
  roIgnoreCase = 1,
  roWholeWord = 2,
  roFirstOnly = 4,
  roPreserveCase = 8,
  roEatDelimiter = 16,
};

// A set of TReplaceOption, stored as one byte.
class TReplaceOptions {
 public:
  constexpr TReplaceOptions() = default;
  constexpr TReplaceOptions(TReplaceOption option) : bits_(option) {}
  constexpr bool Has(TReplaceOption option) const { return (bits_ & option) != 0; }
  constexpr std::uint8_t Bits() const { return bits_; }
  constexpr TReplaceOptions operator|(TReplaceOptions other) const {
    TReplaceOptions set;
    set.bits_ = static_cast<std::uint8_t>(bits_ | other.bits_);
    return set;
  }

 private:
  std::uint8_t bits_ = 0;
};

constexpr TReplaceOptions operator|(TReplaceOption a, TReplaceOption b) {
  return TReplaceOptions(a) | TReplaceOptions(b);
}

class TStringManager {
 public:
  char32_t UpperChar(char32_t c) const;
  char32_t LowerChar(char32_t c) const;
  // In place: changes the character that starts at 1-based position `pos` of
  // `s` (its bytes may change in number).
  void UpperChar(std::string& s, TextPos pos) const;
  void LowerChar(std::string& s, TextPos pos) const;

  // First occurrence of `sub` in `s` at or after `start`, compared exactly.
  TextPos PosFrom(std::string_view sub, std::string_view s, TextPos start) const;
  // As PosFrom, ignoring case; an empty `sub` gives 0. `length`, when given,
  // receives the byte length of the match.
  TextPos PosTextFrom(std::string_view sub, std::string_view s, TextPos start,
                      TextPos* length = nullptr) const;
  // Searches backwards from `start` (or from the last place `sub` fits).
  TextPos LastPos(std::string_view sub, std::string_view s, TextPos start) const;
  // First whole-word occurrence of `word`, ignoring case; `length`, when
  // given, receives the byte length of the match.
  TextPos PosWordText(std::string_view word, std::string_view s, const TCharSet& delims,
                      TextPos start, TextPos* length = nullptr) const;

  std::string TextAfter(std::string_view sub, std::string_view s, TextPos start) const;
  std::string TextBefore(std::string_view sub, std::string_view s, TextPos start) const;
  std::string TextBeforeLast(std::string_view sub, std::string_view s) const;

  // Appends the maximal runs of characters not in `delims` to `list`, which is
  // not cleared, and returns it.
  std::vector<std::string>& SplitByChars(std::string_view s, std::vector<std::string>& list,
                                         const TCharSet& delims) const;
  // The same into a new list.
  std::vector<std::string> SplitByChars(std::string_view s, const TCharSet& delims) const;

  // The first `n` characters.
  std::string LeftChars(std::string_view s, TextPos n) const;
  // Positions from..to inclusive, clipped to the string (positions below 1 count as 1).
  std::string CopyRange(std::string_view s, TextPos from, TextPos to) const;

  // Replaces occurrences of `find` in `s` in place; returns how many. `start`
  // is set to 0 when nothing can match and from 0 to 1 otherwise.
  int ReplaceEx(std::string_view find, std::string_view replace, std::string& s, TextPos& start,
                TReplaceOptions options, const TCharSet& delims) const;
  std::string ReplaceAll(std::string_view find, std::string_view replace, std::string_view source,
                         bool ignoreCase, bool wholeWord, bool preserveCase,
                         const TCharSet& delims) const;
};

// The one shared instance.
const TStringManager& StringManager();

}  // namespace spin
