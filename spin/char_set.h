// TCharSet: a set of byte values (256 members), and the named delimiter sets
// that the spin text engine and the workspace scan with.
//
// A TCharSet is a plain value (32 bytes); every operation is constexpr so the
// named sets below are built at compile time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace spin {

class TCharSet {
 public:
  constexpr TCharSet() = default;

  // The set of the characters of `chars`.
  static constexpr TCharSet Of(std::string_view chars) {
    TCharSet set;
    for (char c : chars) set.Include(c);
    return set;
  }
  // The set of the byte values first..last inclusive.
  static constexpr TCharSet Range(int first, int last) {
    TCharSet set;
    for (int b = first; b <= last; ++b) set.Include(static_cast<unsigned char>(b));
    return set;
  }

  constexpr bool Contains(char c) const { return Contains(static_cast<unsigned char>(c)); }
  constexpr bool Contains(unsigned char b) const { return (words_[b >> 6] >> (b & 63)) & 1u; }

  constexpr TCharSet& Include(char c) { return Include(static_cast<unsigned char>(c)); }
  constexpr TCharSet& Include(unsigned char b) {
    words_[b >> 6] |= std::uint64_t{1} << (b & 63);
    return *this;
  }

  constexpr bool Empty() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }

  constexpr TCharSet operator+(const TCharSet& other) const {
    TCharSet set;
    for (int i = 0; i < 4; ++i) set.words_[i] = words_[i] | other.words_[i];
    return set;
  }
  // Every byte value that is not in this set.
  constexpr TCharSet Complement() const {
    TCharSet set;
    for (int i = 0; i < 4; ++i) set.words_[i] = ~words_[i];
    return set;
  }

  constexpr bool operator==(const TCharSet&) const = default;

 private:
  std::array<std::uint64_t, 4> words_{};
};

// Control characters, space, and the ASCII punctuation and symbols except the
// backquote. Digits, ASCII letters, the backquote and 127-255 are word characters.
inline constexpr TCharSet WordDelims = TCharSet::Range(1, 47) + TCharSet::Range(58, 64) +
                                       TCharSet::Range(91, 95) + TCharSet::Range(123, 126);
// WordDelims plus character 0, so that the place before the text stops a scan.
inline constexpr TCharSet CaretWordDelims = WordDelims + TCharSet::Range(0, 0);
inline constexpr TCharSet SentenceDelims = TCharSet::Of("!\".:;?");
inline constexpr TCharSet ClauseDelims = SentenceDelims + TCharSet::Of(",");
inline constexpr TCharSet ListDelims = TCharSet::Of("\n\r,");
// Everything except the ASCII digits and letters.
inline constexpr TCharSet SearchDelims =
    (TCharSet::Range('0', '9') + TCharSet::Range('A', 'Z') + TCharSet::Range('a', 'z'))
        .Complement();

}  // namespace spin
