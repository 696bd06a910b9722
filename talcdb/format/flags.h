// Flags<E>: a set of options, each an enumerator of E that is one bit.
//
// An option converts to the set of that option, and `a | b` of two options
// of an enum that declares it (TALCDB_FLAG_OPERATORS) is their set, so a set
// reads as the options it holds and never mixes with another enum's. The
// bits cross to and from stored bytes only through FromBits and Bits.
#pragma once

#include <type_traits>

namespace talcdb {

template <class E>
class Flags {
 public:
  using BitsType = std::underlying_type_t<E>;

  constexpr Flags() = default;
  constexpr Flags(E option) : bits_(static_cast<BitsType>(option)) {}  // NOLINT: an option is a set
  static constexpr Flags FromBits(BitsType bits) {
    Flags flags;
    flags.bits_ = bits;
    return flags;
  }

  constexpr BitsType Bits() const { return bits_; }
  constexpr bool Has(E option) const { return (bits_ & static_cast<BitsType>(option)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }

  constexpr Flags& operator|=(Flags other) {
    bits_ = static_cast<BitsType>(bits_ | other.bits_);
    return *this;
  }
  friend constexpr Flags operator|(Flags a, Flags b) { return a |= b; }
  friend constexpr bool operator==(Flags a, Flags b) = default;

 private:
  BitsType bits_ = 0;
};

}  // namespace talcdb

// Lets two options of E join into a set: Flags<E> x = E::a | E::b.
#define TALCDB_FLAG_OPERATORS(E) \
  constexpr ::talcdb::Flags<E> operator|(E a, E b) { return ::talcdb::Flags<E>(a) | b; }
