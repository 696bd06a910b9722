/*
 * Computes the Blowfish key schedule and transforms single blocks with it. Init loads the constant
 * tables, mixes in the key and replaces every word by cipher output; the block methods only read
 * the result, so Init must run first.
 */
#include "dataproc/enc_blowfish.h"

#include <cstring>

#include "dataproc/blowfish_tables.h"
#include "dataproc/byte_order.h"

namespace dataproc {

namespace {

// Key schedule layout in words: P[0..17], then S0..S3.
constexpr int kSBoxOffset = 18;

// Each byte of x indexes its own S-box: 0x01020304 reads s[1], s[258], s[515] and s[772]. The sums
// wrap modulo 2^32.
inline std::uint32_t Round(const std::uint32_t* s, std::uint32_t x) {
  return ((s[x >> 24] + s[256 + ((x >> 16) & 0xFF)]) ^ s[512 + ((x >> 8) & 0xFF)]) +
         s[768 + (x & 0xFF)];
}

}  // namespace

void TEnc_Blowfish::Init(const void* key, int keyLength, const void* iv) {
  BeginInit(keyLength);
  std::uint32_t* words = KeyWords();
  std::memcpy(words, kBlowfishInitP, sizeof kBlowfishInitP);
  std::memcpy(words + kSBoxOffset, kBlowfishInitS, sizeof kBlowfishInitS);
  if (keyLength > 0) {
    const auto* k = static_cast<const std::uint8_t*>(key);
    int pos = 0;
    for (int i = 0; i < 18; ++i) {
      std::uint32_t w = 0;
      for (int j = 0; j < 4; ++j) {
        w = (w << 8) | k[pos];
        // A short key repeats: the bytes a, b, c give the words abca, bcab and so on.
        pos = (pos + 1) % keyLength;
      }
      words[i] ^= w;
    }
  }
  std::uint32_t left = 0, right = 0;
  // Each of the 521 passes encrypts the previous output under the words replaced so far, so the
  // order is fixed.
  for (int i = 0; i < 18 + 4 * 256; i += 2) {
    Encrypt(left, right);
    words[i] = left;
    words[i + 1] = right;
  }
  EndInit(iv);
}

void TEnc_Blowfish::Encrypt(std::uint32_t& left, std::uint32_t& right) const {
  const std::uint32_t* p = const_cast<TEnc_Blowfish*>(this)->KeyWords();
  const std::uint32_t* s = p + kSBoxOffset;
  std::uint32_t l = left, r = right;
  for (int i = 0; i < 16; i += 2) {
    l ^= p[i];
    r ^= Round(s, l);
    r ^= p[i + 1];
    l ^= Round(s, r);
  }
  left = r ^ p[17];
  right = l ^ p[16];
}

void TEnc_Blowfish::EncryptBlock(std::uint8_t* block) {
  std::uint32_t l = LoadBE32(block), r = LoadBE32(block + 4);
  Encrypt(l, r);
  StoreBE32(block, l);
  StoreBE32(block + 4, r);
}

void TEnc_Blowfish::DecryptBlock(std::uint8_t* block) {
  const std::uint32_t* p = KeyWords();
  const std::uint32_t* s = p + kSBoxOffset;
  std::uint32_t l = LoadBE32(block), r = LoadBE32(block + 4);
  // Runs the rounds with the P words in reverse, from 17 down to 0.
  for (int i = 17; i > 1; i -= 2) {
    l ^= p[i];
    r ^= Round(s, l);
    r ^= p[i - 1];
    l ^= Round(s, r);
  }
  StoreBE32(block, r ^ p[0]);
  StoreBE32(block + 4, l ^ p[1]);
}

}  // namespace dataproc
