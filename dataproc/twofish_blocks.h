// The building blocks of Twofish (Schneier et al., 1998): the byte
// permutations q0 and q1, the MDS matrix over GF(2^8) mod x^8+x^6+x^5+x^3+1,
// the RS code over GF(2^8) mod x^8+x^6+x^3+x^2+1, the function h and the
// key-dependent S-boxes that make g(X) = h(X, S) a four-table lookup.
// TEnc_Twofish assembles its (non-standard) cipher from these; they are
// exposed so that they can be checked against standard Twofish.
// Words are little-endian: byte i of a word is bits 8i..8i+7.
#pragma once

#include <cstdint>

namespace dataproc::twofish {

std::uint8_t Q0(std::uint8_t x);
std::uint8_t Q1(std::uint8_t x);

// z = MDS * (y0, y1, y2, y3), returned as the word z0 | z1<<8 | z2<<16 | z3<<24.
std::uint32_t MdsMultiply(std::uint8_t y0, std::uint8_t y1, std::uint8_t y2, std::uint8_t y3);
// The word of the RS code of eight key bytes.
std::uint32_t RsMultiply(const std::uint8_t* eightBytes);

// h(X, L) for a key of k 64-bit units (k = 2, 3 or 4), L = L[0..k-1].
std::uint32_t H(std::uint32_t x, const std::uint32_t* l, int k);

// A key padded to 8*k bytes split into its even words Me, odd words Mo and
// the S-box key S; s[0] is the RS word of key bytes 0..7. g receives S in
// reverse order: L0 = S[k-1].
struct KeyWords {
  int k = 0;
  std::uint32_t me[4] = {};
  std::uint32_t mo[4] = {};
  std::uint32_t s[4] = {};
};
// paddedKey holds 16, 24 or 32 bytes.
KeyWords SplitKey(const std::uint8_t* paddedKey, int paddedLength);

// The key-dependent S-boxes folded with the MDS matrix: g(X) is
// t[0][X & FF] ^ t[1][X>>8 & FF] ^ t[2][X>>16 & FF] ^ t[3][X>>24].
void BuildGTables(const KeyWords& key, std::uint32_t (*t)[256]);

inline std::uint32_t G(const std::uint32_t (*t)[256], std::uint32_t x) {
  return t[0][x & 0xFF] ^ t[1][(x >> 8) & 0xFF] ^ t[2][(x >> 16) & 0xFF] ^ t[3][x >> 24];
}

}  // namespace dataproc::twofish
