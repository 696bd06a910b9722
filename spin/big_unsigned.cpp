#include "spin/big_unsigned.h"

#include <cmath>
#include <utility>

namespace spin {
namespace {

using Limb = std::uint64_t;
using Limbs = std::vector<Limb>;
using Wide = unsigned __int128;

void Trim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// Multiplies in place by one word: a limb times the factor plus the carry
// stays below 2^128.
void MultiplyByWord(Limbs& a, Limb factor) {
  Limb carry = 0;
  for (Limb& limb : a) {
    const Wide product = static_cast<Wide>(limb) * factor + carry;
    limb = static_cast<Limb>(product);
    carry = static_cast<Limb>(product >> 64);
  }
  if (carry != 0) a.push_back(carry);
  Trim(a);
}

// Schoolbook multiplication; the counts multiplied here have at most a few
// thousand limbs, where it is as fast as anything cleverer.
Limbs Multiply(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return {};
  Limbs product(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    Limb carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const Wide t = static_cast<Wide>(a[i]) * b[j] + product[i + j] + carry;
      product[i + j] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> 64);
    }
    product[i + b.size()] = carry;
  }
  Trim(product);
  return product;
}

void Add(Limbs& a, const Limbs& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  Limb carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= b.size() && carry == 0) break;
    const Wide sum = static_cast<Wide>(a[i]) + (i < b.size() ? b[i] : 0) + carry;
    a[i] = static_cast<Limb>(sum);
    carry = static_cast<Limb>(sum >> 64);
  }
  if (carry != 0) a.push_back(carry);
}

// Division by 10^19, the largest power of ten in a word, by multiplying with
// its reciprocal (Möller and Granlund, "Improved division by invariant
// integers", 2011, algorithm 4). 10^19 has its top bit set, as the method needs.
constexpr Limb kTenTo19 = 10000000000000000000ull;
constexpr Limb kReciprocal = static_cast<Limb>(~Wide{0} / kTenTo19 - (Wide{1} << 64));

// Divides `a` by 10^19 in place and returns the remainder.
Limb DivideByTenTo19(Limbs& a) {
  Limb remainder = 0;  // always below 10^19
  for (std::size_t i = a.size(); i-- > 0;) {
    const Limb u1 = remainder, u0 = a[i];
    const Wide q = static_cast<Wide>(kReciprocal) * u1 + ((static_cast<Wide>(u1) << 64) | u0);
    Limb quotient = static_cast<Limb>(q >> 64) + 1;
    Limb r = u0 - quotient * kTenTo19;
    if (r > static_cast<Limb>(q)) {
      --quotient;
      r += kTenTo19;
    }
    if (r >= kTenTo19) {
      ++quotient;
      r -= kTenTo19;
    }
    a[i] = quotient;
    remainder = r;
  }
  Trim(a);
  return remainder;
}

}  // namespace

void BigUnsigned::SetLimbs(Limbs limbs) {
  Trim(limbs);
  if (limbs.size() <= 1) {
    small_ = limbs.empty() ? 0 : limbs[0];
    limbs_.clear();
  } else {
    small_ = 0;
    limbs_ = std::move(limbs);
  }
}

BigUnsigned::Limbs BigUnsigned::TakeLimbs() {
  if (limbs_.empty()) return small_ == 0 ? Limbs{} : Limbs{small_};
  return std::move(limbs_);
}

BigUnsigned& BigUnsigned::AddLarge(const BigUnsigned& other) {
  if (&other == this) return *this *= 2;
  Limbs a = TakeLimbs();
  if (other.limbs_.empty()) {
    Add(a, Limbs{other.small_});
  } else {
    Add(a, other.limbs_);
  }
  SetLimbs(std::move(a));
  return *this;
}

BigUnsigned& BigUnsigned::MultiplyLarge(std::uint64_t factor) {
  Limbs a = TakeLimbs();
  MultiplyByWord(a, factor);
  SetLimbs(std::move(a));
  return *this;
}

BigUnsigned& BigUnsigned::MultiplyLarge(const BigUnsigned& other) {
  if (limbs_.empty()) {
    const std::uint64_t factor = small_;
    *this = other;
    return *this *= factor;
  }
  SetLimbs(Multiply(limbs_, other.limbs_));
  return *this;
}

bool BigUnsigned::operator==(const BigUnsigned& other) const {
  return small_ == other.small_ && limbs_ == other.limbs_;
}

std::string BigUnsigned::ToString() const {
  if (limbs_.empty()) return std::to_string(small_);
  // Nineteen decimal digits at a time, lowest first.
  Limbs rest = limbs_;
  std::vector<Limb> chunks;
  chunks.reserve(rest.size() * 64 / 63 + 1);
  while (!rest.empty()) chunks.push_back(DivideByTenTo19(rest));
  std::string digits = std::to_string(chunks.back());
  digits.reserve(digits.size() + 19 * (chunks.size() - 1));
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    const std::string chunk = std::to_string(chunks[i]);
    digits.append(19 - chunk.size(), '0');
    digits += chunk;
  }
  return digits;
}

// A number of two limbs or more is at least 2^64, so its short form needs
// only its first three digits and its number of digits. Both come from its
// logarithm, worked out from its two top limbs with an error below 10^-10;
// when the logarithm lies too near a place where either would change, all
// the digits are written out instead.
std::string BigUnsigned::ToShortString() const {
  int lead = 0;              // the first three digits
  std::size_t exponent = 0;  // the number of digits less one
  bool found = false;
  if (limbs_.size() >= 2) {
    const double top = static_cast<double>(limbs_.back()) +
                       static_cast<double>(limbs_[limbs_.size() - 2]) * 0x1p-64;
    const double log = std::log10(top) + static_cast<double>(64 * (limbs_.size() - 1)) *
                                             0.30102999566398119521373889472449302676818988;
    const double whole = std::floor(log);
    const double first = std::pow(10.0, log - whole + 2);  // in [100, 1000)
    const double near = std::round(first);
    if (std::fabs(first - near) > 1e-6 && first > 100 + 1e-6 && first < 1000 - 1e-6) {
      lead = static_cast<int>(first);
      exponent = static_cast<std::size_t>(whole);
      found = true;
    }
  }
  if (!found) {
    std::string digits = ToString();
    if (digits.size() <= 6) return digits;
    lead = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    exponent = digits.size() - 1;
  }
  // Two significant digits, the third rounding half up.
  int mantissa = lead / 10;
  if (lead % 10 >= 5) ++mantissa;
  if (mantissa == 100) {
    mantissa = 10;
    ++exponent;
  }
  return "about " + std::to_string(mantissa / 10) + "." + std::to_string(mantissa % 10) +
         " \xC3\x97 10^" + std::to_string(exponent);
}

}  // namespace spin
