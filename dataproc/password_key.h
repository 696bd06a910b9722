// Keys from passwords that the file's bytes do not give away.
//
// A new encrypted database derives its keys with Argon2id (libsodium's
// crypto_pwhash), a memory-hard function, from the password and a random
// salt of its own: 32 bytes of master key, never stored. From the master two
// keys are drawn with libsodium's BLAKE2b key derivation: the cipher key (as
// many bytes as the cipher takes) and the check value, which the file keeps
// to tell a right password from a wrong one. The check value is a one-way
// function of the master, independent of the cipher key, so it reveals
// neither the key nor the password; each guess at the password costs a whole
// Argon2id run.
//
// The cost of the derivation (passes, memory) is stored with the salt, so a
// file opens with the cost it was made with; a file that asks for more than
// kMostKdfCost is refused rather than obeyed. Plain functions; the secrets
// they return are TSecret (secret.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dataproc/secret.h"

namespace dataproc {

struct TKdfCost {
  std::uint32_t passes = 0;     // Argon2id's time cost (opslimit)
  std::uint32_t memoryKiB = 0;  // its memory, in KiB (memlimit / 1024)

  bool operator==(const TKdfCost&) const = default;
};

// libsodium's "interactive" cost: 2 passes over 64 MiB.
inline constexpr TKdfCost kDefaultKdfCost{2, 64 * 1024};
// The least libsodium takes (1 pass over 8 KiB): for tests only.
inline constexpr TKdfCost kLeastKdfCost{1, 8};
// The most a file may ask for: 8 passes over 1 GiB.
inline constexpr TKdfCost kMostKdfCost{8, 1024 * 1024};

bool ValidKdfCost(const TKdfCost& cost);

inline constexpr std::size_t kKdfSaltSize = 16;
inline constexpr std::size_t kKeyCheckSize = 32;

// What a file stores of its key: how to derive it and how to check it.
struct TPasswordKey {
  TKdfCost cost;
  std::array<std::uint8_t, kKdfSaltSize> salt{};
  std::array<std::uint8_t, kKeyCheckSize> check{};

  bool operator==(const TPasswordKey&) const = default;
};

// A fresh salt and the check value of password under it. The password must
// not be empty and the cost must be valid (std::invalid_argument).
TPasswordKey NewPasswordKey(std::string_view password, const TKdfCost& cost = kDefaultKdfCost);

// The master key when password matches the stored check (compared in
// constant time); nullopt for a wrong password.
std::optional<TSecret> UnlockPasswordKey(std::string_view password, const TPasswordKey& key);

// The cipher key of size bytes (16 to 64) drawn from the master key.
TSecret CipherKeyOf(const TSecret& master, std::size_t size);

}  // namespace dataproc
