// TCharSet: a set of characters, and the named delimiter sets that the spin
// text engine and the workspace scan with.
//
// A set names its ASCII members one by one (128 bits) and its members beyond
// ASCII by class (char_case.h): letters, marks and digits of every script;
// white space; everything else. So "every letter is a word character" holds
// for Cyrillic, Greek or Chinese as it does for a-z. A TCharSet is a plain
// value; every operation but the class lookup is constexpr, so the named sets
// below are built at compile time.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

#include "spin/char_case.h"

namespace spin {

class TCharSet {
 public:
  constexpr TCharSet() = default;

  // The set of the (ASCII) characters of `chars`.
  static constexpr TCharSet Of(std::string_view chars) {
    TCharSet set;
    for (char c : chars) set.Include(c);
    return set;
  }
  // The set of the ASCII characters first..last inclusive.
  static constexpr TCharSet Range(int first, int last) {
    TCharSet set;
    for (int b = first; b <= last; ++b) set.Include(static_cast<char>(b));
    return set;
  }
  // The set of the characters beyond ASCII of class `c`.
  static constexpr TCharSet Class(CharClass c) {
    TCharSet set;
    set.wide_ = static_cast<std::uint8_t>(c);
    return set;
  }

  bool Contains(char32_t c) const {
    if (c < 0x80) return (ascii_[c >> 6] >> (c & 63)) & 1u;
    return wide_ != 0 && (wide_ & static_cast<std::uint8_t>(ClassOf(c))) != 0;
  }
  // A byte of UTF-8 text is not a character: decode it first.
  bool Contains(char) const = delete;
  bool Contains(unsigned char) const = delete;

  // `c` must be ASCII (marker characters are).
  constexpr TCharSet& Include(char c) {
    assert(static_cast<unsigned char>(c) < 0x80);
    const auto b = static_cast<unsigned char>(c) & 0x7F;
    ascii_[b >> 6] |= std::uint64_t{1} << (b & 63);
    return *this;
  }

  constexpr bool Empty() const { return (ascii_[0] | ascii_[1] | wide_) == 0; }

  constexpr TCharSet operator+(const TCharSet& other) const {
    TCharSet set;
    for (int i = 0; i < 2; ++i) set.ascii_[i] = ascii_[i] | other.ascii_[i];
    set.wide_ = wide_ | other.wide_;
    return set;
  }
  // Every character that is not in this set.
  constexpr TCharSet Complement() const {
    TCharSet set;
    for (int i = 0; i < 2; ++i) set.ascii_[i] = ~ascii_[i];
    set.wide_ = static_cast<std::uint8_t>(~wide_ & kAllClasses);
    return set;
  }

  constexpr bool operator==(const TCharSet&) const = default;

 private:
  static constexpr std::uint8_t kAllClasses = 7;

  std::array<std::uint64_t, 2> ascii_{};
  std::uint8_t wide_ = 0;  // CharClass bits
};

// Control characters, space, and the ASCII punctuation and symbols except the
// backquote, and white space beyond ASCII. Digits, ASCII letters, the
// backquote and every other character beyond ASCII are word characters.
inline constexpr TCharSet WordDelims = TCharSet::Range(1, 47) + TCharSet::Range(58, 64) +
                                       TCharSet::Range(91, 95) + TCharSet::Range(123, 126) +
                                       TCharSet::Class(CharClass::kSpace);
// WordDelims plus character 0, so that the place before the text stops a scan.
inline constexpr TCharSet CaretWordDelims = WordDelims + TCharSet::Range(0, 0);
inline constexpr TCharSet SentenceDelims = TCharSet::Of("!\".:;?");
inline constexpr TCharSet ClauseDelims = SentenceDelims + TCharSet::Of(",");
inline constexpr TCharSet ListDelims = TCharSet::Of("\n\r,");
// Everything except digits and letters (with their marks) of every script.
inline constexpr TCharSet SearchDelims =
    (TCharSet::Range('0', '9') + TCharSet::Range('A', 'Z') + TCharSet::Range('a', 'z') +
     TCharSet::Class(CharClass::kWord))
        .Complement();

}  // namespace spin
