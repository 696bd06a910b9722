/*
 * Turns a password into an Argon2id master key and draws a check value and a cipher key from it.
 * Making a key picks a salt, derives the master and keeps just its check; unlocking repeats the
 * derivation with the stored salt and cost and returns the master if the checks agree, for the
 * caller to pass to CipherKeyOf. Both paths validate the cost before they derive.
 */
#include "dataproc/password_key.h"

#include <sodium.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace dataproc {

namespace {

constexpr std::size_t kMasterSize = crypto_kdf_KEYBYTES;  // 32
// The context of both derivations; stored in files: never change.
constexpr char kContext[crypto_kdf_CONTEXTBYTES + 1] = "TalcKey1";
// Distinct numbers make the two derivations independent although they share master and context;
// files depend on both values.
constexpr std::uint64_t kCipherKeyId = 1;
constexpr std::uint64_t kCheckId = 2;

static_assert(kKdfSaltSize == crypto_pwhash_SALTBYTES);

// Callers must have passed key.cost through ValidKdfCost, which is what lets a failure below be
// read as lack of memory.
TSecret Master(std::string_view password, const TPasswordKey& key) {
  if (sodium_init() < 0) throw std::runtime_error("the cryptography library cannot be started");
  TSecret master = TSecret::OfSize(kMasterSize);
  // An empty password (which opens nothing) may have no memory at all.
  const char* bytes = password.empty() ? "" : password.data();
  const int failed = crypto_pwhash(
      master.Data(), kMasterSize, bytes, password.size(), key.salt.data(), key.cost.passes,
      std::size_t{key.cost.memoryKiB} * 1024, crypto_pwhash_ALG_ARGON2ID13);
  if (failed != 0) throw std::bad_alloc();  // the only way it fails with valid arguments
  return master;
}

std::array<std::uint8_t, kKeyCheckSize> CheckOf(const TSecret& master) {
  std::array<std::uint8_t, kKeyCheckSize> check{};
  crypto_kdf_derive_from_key(check.data(), check.size(), kCheckId, kContext, master.Data());
  return check;
}

}  // namespace

bool ValidKdfCost(const TKdfCost& cost) {
  return cost.passes >= kLeastKdfCost.passes && cost.passes <= kMostKdfCost.passes &&
         cost.memoryKiB >= kLeastKdfCost.memoryKiB && cost.memoryKiB <= kMostKdfCost.memoryKiB;
}

TPasswordKey NewPasswordKey(std::string_view password, const TKdfCost& cost) {
  if (password.empty()) throw std::invalid_argument("an empty password cannot protect a file");
  if (!ValidKdfCost(cost)) throw std::invalid_argument("key derivation cost out of range");
  if (sodium_init() < 0) throw std::runtime_error("the cryptography library cannot be started");
  TPasswordKey key;
  key.cost = cost;
  randombytes_buf(key.salt.data(), key.salt.size());
  // Reads the salt and cost set above; the master is a temporary, wiped when this statement ends.
  key.check = CheckOf(Master(password, key));
  return key;
}

std::optional<TSecret> UnlockPasswordKey(std::string_view password, const TPasswordKey& key) {
  if (!ValidKdfCost(key.cost)) return std::nullopt;
  TSecret master = Master(password, key);
  std::array<std::uint8_t, kKeyCheckSize> check = CheckOf(master);
  const bool right = sodium_memcmp(check.data(), key.check.data(), kKeyCheckSize) == 0;
  sodium_memzero(check.data(), check.size());
  if (!right) return std::nullopt;
  return master;
}

TSecret CipherKeyOf(const TSecret& master, std::size_t size) {
  // The result can differ from the request: 8 gives 16 bytes, 56 stays 56, 100 gives 64.
  size = std::clamp<std::size_t>(size, crypto_kdf_BYTES_MIN, crypto_kdf_BYTES_MAX);
  TSecret key = TSecret::OfSize(size);
  crypto_kdf_derive_from_key(key.Data(), size, kCipherKeyId, kContext, master.Data());
  return key;
}

}  // namespace dataproc
