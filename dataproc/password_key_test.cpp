#include "dataproc/password_key.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "dataproc/hash.h"
#include "dataproc/hash_sha.h"

namespace dataproc {
namespace {

constexpr TKdfCost kCheap = kLeastKdfCost;

bool Contains(const std::uint8_t* hay, std::size_t hayLen, const std::uint8_t* needle,
              std::size_t len) {
  return std::search(hay, hay + hayLen, needle, needle + len) != hay + hayLen;
}

TEST(PasswordKey, TheRightPasswordUnlocksAndAWrongOneDoesNot) {
  const TPasswordKey key = NewPasswordKey("tr0ub4dor&3", kCheap);
  EXPECT_TRUE(UnlockPasswordKey("tr0ub4dor&3", key).has_value());
  for (const char* wrong : {"", "tr0ub4dor&", "tr0ub4dor&3 ", "TR0UB4DOR&3", "x"}) {
    EXPECT_FALSE(UnlockPasswordKey(wrong, key).has_value()) << wrong;
  }
  // An empty password may have no memory at all (an empty TSecret).
  EXPECT_FALSE(UnlockPasswordKey(TSecret().View(), key).has_value());
  TPasswordKey tampered = key;
  tampered.salt[0] ^= 1;
  EXPECT_FALSE(UnlockPasswordKey("tr0ub4dor&3", tampered).has_value());
  tampered = key;
  tampered.cost.passes = kMostKdfCost.passes + 1;
  EXPECT_FALSE(UnlockPasswordKey("tr0ub4dor&3", tampered).has_value());
}

// Every file draws a salt of its own: one password gives other checks and
// other keys in two files.
TEST(PasswordKey, EachKeyHasItsOwnSalt) {
  const TPasswordKey a = NewPasswordKey("same", kCheap);
  const TPasswordKey b = NewPasswordKey("same", kCheap);
  EXPECT_NE(a.salt, b.salt);
  EXPECT_NE(a.check, b.check);
  const TSecret keyA = CipherKeyOf(*UnlockPasswordKey("same", a), 56);
  const TSecret keyB = CipherKeyOf(*UnlockPasswordKey("same", b), 56);
  EXPECT_FALSE(keyA == keyB);
}

// What the file stores (salt, cost, check) is neither the cipher key, nor
// a part of it, nor a plain hash of the password: the key comes only from
// a run of Argon2id with the password.
TEST(PasswordKey, TheStoredCheckRevealsNothingOfTheKey) {
  const std::string password = "a random 32-character password!!";
  const TPasswordKey stored = NewPasswordKey(password, kCheap);
  const TSecret master = *UnlockPasswordKey(password, stored);
  for (const std::size_t size : {16u, 32u, 56u, 64u}) {
    const TSecret key = CipherKeyOf(master, size);
    ASSERT_EQ(key.Size(), size);
    // No 8 bytes of the key appear anywhere in the stored check or salt.
    for (std::size_t at = 0; at + 8 <= size; ++at) {
      EXPECT_FALSE(Contains(stored.check.data(), stored.check.size(), key.Data() + at, 8));
      EXPECT_FALSE(Contains(stored.salt.data(), stored.salt.size(), key.Data() + at, 8));
    }
  }
  // Neither the check nor the key is a plain hash of the password.
  std::uint8_t blake[32];
  crypto_generichash(blake, sizeof blake, reinterpret_cast<const unsigned char*>(password.data()),
                     password.size(), nullptr, 0);
  std::uint8_t sha256[32];
  crypto_hash_sha256(sha256, reinterpret_cast<const unsigned char*>(password.data()),
                     password.size());
  auto sha0 = CreateHash<THash_SHA>();
  sha0->Start();
  sha0->Update(password);
  sha0->Finish();
  const TSecret key = CipherKeyOf(master, 32);
  for (const std::uint8_t* digest : {blake, sha256, sha0->Digest()}) {
    EXPECT_FALSE(Contains(stored.check.data(), stored.check.size(), digest, 16));
    EXPECT_FALSE(Contains(key.Data(), key.Size(), digest, 16));
  }
  EXPECT_FALSE(Contains(stored.check.data(), stored.check.size(), master.Data(), 16));
}

TEST(PasswordKey, RefusesAnEmptyPasswordAndACostOutOfRange) {
  EXPECT_THROW(NewPasswordKey("", kCheap), std::invalid_argument);
  EXPECT_THROW(NewPasswordKey("pw", TKdfCost{0, 64}), std::invalid_argument);
  EXPECT_THROW(NewPasswordKey("pw", TKdfCost{1, 4}), std::invalid_argument);
  EXPECT_THROW(NewPasswordKey("pw", TKdfCost{1, kMostKdfCost.memoryKiB + 1}),
               std::invalid_argument);
  EXPECT_TRUE(ValidKdfCost(kDefaultKdfCost));
}

}  // namespace
}  // namespace dataproc
