/*
 * Checks exact and abbreviated printing, sums, products and equality of BigUnsigned against
 * arithmetic done on plain decimal strings, which shares no code with the limbs. Power builds the
 * large operands by repeated one-word multiplication. The random test applies each step to a
 * number and to a digit string side by side and compares them after every step, so a failure
 * points at the operation that caused it. The abbreviated form is then held against one derived
 * from the full digits, which rests on ToString being right.
 */
#include "spin/big_unsigned.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace spin {
namespace {

// Reference arithmetic on decimal digit strings, done the way it is done on paper.
std::string DecimalTimes(const std::string& digits, std::uint32_t factor) {
  std::string out(digits.size(), '0');
  std::uint64_t carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const std::uint64_t t = std::uint64_t(digits[i] - '0') * factor + carry;
    out[i] = static_cast<char>('0' + t % 10);
    carry = t / 10;
  }
  // The carry can have several digits, so it is prepended lowest digit first: "25" times 4 leaves
  // "00" with carry 1, giving "100".
  for (; carry != 0; carry /= 10) out.insert(out.begin(), static_cast<char>('0' + carry % 10));
  // A factor of 0 leaves only zeros, which must shrink to a single "0" to match ToString.
  const std::size_t first = out.find_first_not_of('0');
  return first == std::string::npos ? "0" : out.substr(first);
}

std::string DecimalPlus(std::string a, std::string b) {
  if (a.size() < b.size()) std::swap(a, b);
  // Zeros in front align the units, so one index serves both strings.
  b.insert(0, a.size() - b.size(), '0');
  int carry = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const int t = (a[i] - '0') + (b[i] - '0') + carry;
    a[i] = static_cast<char>('0' + t % 10);
    carry = t / 10;
  }
  return carry ? "1" + a : a;
}

BigUnsigned Power(std::uint64_t base, int exponent) {
  BigUnsigned result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

TEST(BigUnsigned, PrintsExactDecimalsAcrossWordAndChunkBoundaries) {
  // 20! still fits one word and 21! does not, so this product crosses from the inline value to
  // limbs midway.
  BigUnsigned factorial30 = 1;
  for (std::uint64_t i = 2; i <= 30; ++i) factorial30 *= i;
  // 3^50 already exceeds 2^64, so the matching case below multiplies two multi-limb numbers.
  std::string power3 = "1";
  for (int i = 0; i < 100; ++i) power3 = DecimalTimes(power3, 3);
  struct Case {
    BigUnsigned value;
    std::string digits;
    bool fits;
  } cases[] = {
      {BigUnsigned(), "0", true},
      {1, "1", true},
      {18446744073709551615ull, "18446744073709551615", true},
      {BigUnsigned(18446744073709551615ull) + 1, "18446744073709551616", false},
      {Power(2, 64) * Power(2, 64), "340282366920938463463374607431768211456", false},
      {Power(10, 27), "1" + std::string(27, '0'), false},
      {Power(10, 38) * 3, "3" + std::string(38, '0'), false},
      {Power(10, 45) + 7, "1" + std::string(44, '0') + "7", false},
      {factorial30, "265252859812191058636308480000000", false},
      {Power(2, 200) * 0, "0", true},
      {Power(3, 50) * Power(3, 50), power3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.ToString(), c.digits);
    EXPECT_EQ(c.value.FitsIn64(), c.fits) << c.digits;
    EXPECT_EQ(c.value.IsZero(), c.digits == "0") << c.digits;
  }
  // With two limbs held, Low64 gives the lowest one, the value modulo 2^64.
  EXPECT_EQ((Power(2, 64) + 5).Low64(), 5u);
}

// Random mixes of small, 64-bit and large factors and of sums, against the
// paper method; equality does not depend on how a value was reached.
TEST(BigUnsigned, ProductsAndSumsMatchThePaperMethod) {
  std::mt19937_64 gen(20261215);
  for (int round = 0; round < 200; ++round) {
    BigUnsigned value = 1;
    std::string digits = "1";
    for (int step = 0; step < 40; ++step) {
      const std::uint64_t k = gen();
      // The two lowest bits of k choose the operation.
      switch (k % 4) {
        case 0: {
          const auto f = static_cast<std::uint32_t>(k >> 40);
          value *= f;
          digits = DecimalTimes(digits, f);
          break;
        }
        case 1: {
          // Two 32-bit factors have a product below 2^64, and DecimalTimes can take them one after
          // the other.
          const auto hi = static_cast<std::uint32_t>(k >> 32) | 1u;
          const auto lo = static_cast<std::uint32_t>(k) | 1u;
          value *= std::uint64_t{hi} * lo;
          digits = DecimalTimes(DecimalTimes(digits, hi), lo);
          break;
        }
        case 2: {
          // Four 32-bit parts usually make f two limbs long, which reaches the limb-by-limb
          // product.
          BigUnsigned f = 1;
          for (int i = 0; i < 4; ++i) {
            const auto part = static_cast<std::uint32_t>(gen()) | 1u;
            f *= part;
            digits = DecimalTimes(digits, part);
          }
          value *= f;
          break;
        }
        default:
          // Adding a value to itself needs its own case: AddLarge moves the limbs out of *this,
          // which would empty the other operand too.
          if (k & 16) {
            value += value;
            digits = DecimalPlus(digits, digits);
          } else {
            value += BigUnsigned(k);
            digits = DecimalPlus(digits, std::to_string(k));
          }
      }
      ASSERT_EQ(value.ToString(), digits) << "round " << round << " step " << step;
      // A zero factor would keep every later product at zero, so the round restarts from 1.
      if (digits == "0") {
        value = 1;
        digits = "1";
      }
    }
  }
  const BigUnsigned a = Power(7, 90) * Power(11, 40);
  EXPECT_EQ(a, Power(11, 40) * Power(7, 90));
  EXPECT_FALSE(a == a + 1);
  // An inline value and a limb value differ in both stored fields.
  EXPECT_FALSE(BigUnsigned(3) == Power(2, 70));
}

TEST(BigUnsigned, ShortFormRoundsToTwoSignificantDigits) {
  struct Case {
    BigUnsigned value;
    std::string text;
  } cases[] = {
      {0, "0"},
      {999999, "999999"},
      {1000000, "about 1.0 \xC3\x97 10^6"},
      {1249999, "about 1.2 \xC3\x97 10^6"},
      {1250000, "about 1.3 \xC3\x97 10^6"},
      {9950000, "about 1.0 \xC3\x97 10^7"},
      {Power(2, 128), "about 3.4 \xC3\x97 10^38"},
      {Power(3, 2000), "about 1.7 \xC3\x97 10^954"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToShortString(), c.text) << c.value.ToString();
}

// The short form of a large number is read from its top limbs; it equals the
// one read from all its digits, for powers, for numbers a unit off a power of
// ten (where the first digits change) and for products of many groups.
TEST(BigUnsigned, ShortFormOfLargeNumbersEqualsTheOneFromAllDigits) {
  const auto fromDigits = [](const BigUnsigned& value) {
    const std::string digits = value.ToString();
    // Needs more than six digits, since ToShortString prints shorter numbers exactly; the smallest
    // value used, 2^20, has seven.
    int mantissa = (digits[0] - '0') * 10 + (digits[1] - '0') + (digits[2] >= '5' ? 1 : 0);
    std::size_t exponent = digits.size() - 1;
    if (mantissa == 100) {
      mantissa = 10;
      ++exponent;
    }
    return "about " + std::to_string(mantissa / 10) + "." + std::to_string(mantissa % 10) +
           " \xC3\x97 10^" + std::to_string(exponent);
  };
  std::vector<BigUnsigned> values;
  for (std::uint64_t base : {2u, 3u, 7u, 10u, 12u}) {
    for (unsigned power = 20; power < 1200; power += 37) values.push_back(Power(base, power));
  }
  for (unsigned power = 20; power < 400; power += 9) {
    const BigUnsigned ten = Power(10, power);
    // So close to a power of ten that the logarithm cannot settle the digits, and ToShortString
    // falls back to writing them all out.
    values.push_back(ten + 1);
    values.push_back(Power(10, power - 3) * 995);      // rounds up to the next power
    values.push_back(Power(10, power - 3) * 995 + 7);  // just above a rounding place
    BigUnsigned below = Power(10, power - 3) * 994;
    // Fills every place below the leading 994 with 9, so the third digit stays 4 and the result
    // must round down to 9.9.
    for (unsigned k = 0; k + 3 < power; ++k) below += Power(10, k) * 9;  // 994999...9
    values.push_back(below);
  }
  BigUnsigned product = 1;
  for (int group = 0; group < 3000; ++group) {
    product *= static_cast<std::uint64_t>(2 + group % 5);
    if (group % 97 == 96) values.push_back(product);
  }
  for (const BigUnsigned& value : values) {
    ASSERT_EQ(value.ToShortString(), fromDigits(value)) << value.ToString();
  }
}

}  // namespace
}  // namespace spin
