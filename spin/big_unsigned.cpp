#include "spin/big_unsigned.h"

#include <utility>

namespace spin {
namespace {

using Limbs = std::vector<std::uint32_t>;

void Trim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

Limbs FromU64(std::uint64_t value) {
  Limbs limbs{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  Trim(limbs);
  return limbs;
}

void MultiplyBySmall(Limbs& a, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : a) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
  Trim(a);
}

// Schoolbook multiplication; the counts multiplied here have at most a few
// thousand limbs, where it is as fast as anything cleverer.
Limbs Multiply(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return {};
  Limbs product(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t ai = a[i];
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::uint64_t t = ai * b[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product[i + b.size()] = static_cast<std::uint32_t>(carry);
  }
  Trim(product);
  return product;
}

void Add(Limbs& a, const Limbs& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= b.size() && carry == 0) break;
    const std::uint64_t sum = std::uint64_t{a[i]} + (i < b.size() ? b[i] : 0) + carry;
    a[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

// Divides `a` by `divisor` in place and returns the remainder.
std::uint32_t DivideBySmall(Limbs& a, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | a[i];
    a[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  Trim(a);
  return static_cast<std::uint32_t>(remainder);
}

}  // namespace

BigUnsigned::Limbs BigUnsigned::ToLimbs() const {
  return limbs_.empty() ? FromU64(small_) : limbs_;
}

void BigUnsigned::SetLimbs(Limbs limbs) {
  Trim(limbs);
  if (limbs.size() <= 2) {
    small_ = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) small_ = (small_ << 32) | limbs[i];
    limbs_.clear();
  } else {
    small_ = 0;
    limbs_ = std::move(limbs);
  }
}

BigUnsigned& BigUnsigned::operator+=(const BigUnsigned& other) {
  if (&other == this) return *this *= 2;
  std::uint64_t sum;
  if (limbs_.empty() && other.limbs_.empty() &&
      !__builtin_add_overflow(small_, other.small_, &sum)) {
    small_ = sum;
    return *this;
  }
  Limbs a = limbs_.empty() ? FromU64(small_) : std::move(limbs_);
  Add(a, other.limbs_.empty() ? FromU64(other.small_) : other.limbs_);
  SetLimbs(std::move(a));
  return *this;
}

BigUnsigned& BigUnsigned::operator*=(std::uint64_t factor) {
  std::uint64_t product;
  if (limbs_.empty() && !__builtin_mul_overflow(small_, factor, &product)) {
    small_ = product;
    return *this;
  }
  Limbs a = limbs_.empty() ? FromU64(small_) : std::move(limbs_);
  if (factor <= 0xFFFFFFFFu) {
    MultiplyBySmall(a, static_cast<std::uint32_t>(factor));
  } else {
    a = Multiply(a, FromU64(factor));
  }
  SetLimbs(std::move(a));
  return *this;
}

BigUnsigned& BigUnsigned::operator*=(const BigUnsigned& other) {
  if (other.limbs_.empty()) return *this *= other.small_;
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

std::uint64_t BigUnsigned::Low64() const {
  if (limbs_.empty()) return small_;
  return (std::uint64_t{limbs_[1]} << 32) | limbs_[0];
}

std::string BigUnsigned::ToString() const {
  if (limbs_.empty()) return std::to_string(small_);
  // Nine decimal digits at a time, lowest first.
  constexpr std::uint32_t kChunk = 1000000000;
  Limbs rest = limbs_;
  std::vector<std::uint32_t> chunks;
  chunks.reserve(rest.size() * 32 / 29 + 1);
  while (!rest.empty()) chunks.push_back(DivideBySmall(rest, kChunk));
  std::string digits = std::to_string(chunks.back());
  digits.reserve(digits.size() + 9 * (chunks.size() - 1));
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    const std::string chunk = std::to_string(chunks[i]);
    digits.append(9 - chunk.size(), '0');
    digits += chunk;
  }
  return digits;
}

std::string BigUnsigned::ToShortString() const {
  std::string digits = ToString();
  if (digits.size() <= 6) return digits;
  // Two significant digits, the third rounding half up.
  int mantissa = (digits[0] - '0') * 10 + (digits[1] - '0');
  std::size_t exponent = digits.size() - 1;
  if (digits[2] >= '5') ++mantissa;
  if (mantissa == 100) {
    mantissa = 10;
    ++exponent;
  }
  return "about " + std::to_string(mantissa / 10) + "." + std::to_string(mantissa % 10) +
         " \xC3\x97 10^" + std::to_string(exponent);
}

}  // namespace spin
