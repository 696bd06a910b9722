// BigUnsigned: an unsigned whole number of any size, for counting the copies
// an article can give (an article of a few thousand groups has a count of
// hundreds of digits).
//
// It adds, multiplies, compares and prints itself in decimal, exactly or in a
// short form for people ("about 3.2 × 10^412"). A value below 2^64 is held in
// one word without allocating, so counts of single groups stay cheap; larger
// values are held as base-2^64 limbs. A plain value type: copy it freely; one
// object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spin {

class BigUnsigned {
 public:
  BigUnsigned() = default;
  BigUnsigned(std::uint64_t value) : small_(value) {}  // NOLINT: a number converts

  // Values below 2^64 take the inline paths.
  BigUnsigned& operator+=(const BigUnsigned& other) {
    std::uint64_t sum;
    if (limbs_.empty() && other.limbs_.empty() &&
        !__builtin_add_overflow(small_, other.small_, &sum)) {
      small_ = sum;
      return *this;
    }
    return AddLarge(other);
  }
  BigUnsigned& operator*=(std::uint64_t factor) {
    std::uint64_t product;
    if (limbs_.empty() && !__builtin_mul_overflow(small_, factor, &product)) {
      small_ = product;
      return *this;
    }
    return MultiplyLarge(factor);
  }
  BigUnsigned& operator*=(const BigUnsigned& other) {
    return other.limbs_.empty() ? *this *= other.small_ : MultiplyLarge(other);
  }
  friend BigUnsigned operator+(BigUnsigned a, const BigUnsigned& b) { return a += b; }
  friend BigUnsigned operator*(BigUnsigned a, const BigUnsigned& b) { return a *= b; }

  bool operator==(const BigUnsigned& other) const;
  bool IsZero() const { return limbs_.empty() && small_ == 0; }
  // The value when it is below 2^64.
  bool FitsIn64() const { return limbs_.empty(); }
  std::uint64_t Low64() const { return limbs_.empty() ? small_ : limbs_[0]; }

  // All digits, no separators: "340282366920938463463374607431768211456".
  std::string ToString() const;
  // ToString for numbers of at most six digits; above, "about " and the value
  // rounded to two significant digits: "about 3.2 × 10^412" (the sign is
  // U+00D7 in UTF-8).
  std::string ToShortString() const;

 private:
  using Limbs = std::vector<std::uint64_t>;

  BigUnsigned& AddLarge(const BigUnsigned& other);
  BigUnsigned& MultiplyLarge(std::uint64_t factor);
  BigUnsigned& MultiplyLarge(const BigUnsigned& other);  // `other` of two limbs or more
  Limbs TakeLimbs();           // the value as limbs, leaving *this to be set
  void SetLimbs(Limbs limbs);  // stores a one-limb value in small_

  std::uint64_t small_ = 0;  // the value while limbs_ is empty, else 0
  Limbs limbs_;              // least significant first, at least two, no leading zero limb
};

}  // namespace spin
