// Recorded outputs of the ciphers keyed from a password, in every mode: the
// bytes that encrypted database files hold must not drift.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dataproc/enc_blowfish.h"
#include "dataproc/enc_gost.h"
#include "dataproc/enc_twofish.h"
#include "dataproc/testdata/vector_file.h"

namespace dataproc {
namespace {

using testing::FromHex;
using testing::ReadVectorFile;
using testing::ToHex;

TEST(CipherRegression, RecordedOutputsInEveryMode) {
  // Maps the cipher name in a record to its factory. An unknown name makes at() throw, which fails
  // the test.
  const std::map<std::string, TEncryptClass> classes = {{"Blowfish", CreateCipher<TEnc_Blowfish>},
                                                        {"Twofish", CreateCipher<TEnc_Twofish>},
                                                        {"Gost", CreateCipher<TEnc_Gost>}};
  int passwords = 0, blocks = 0;
  for (const auto& r : ReadVectorFile("cipher_regression.txt")) {
    if (r[0] == "PASSWORD") {
      // Stops the test before a short record is indexed past its end. The fields after the tag are
      // cipher, password, mode, plain bytes and expected bytes, the last two in hex.
      ASSERT_EQ(r.size(), 6u);
      auto cipher = classes.at(r[1])();
      cipher->InitKey(r[2]);
      cipher->SetMode(static_cast<std::uint8_t>(std::stoi(r[3])));
      std::string plain = FromHex(r[4]), out(plain.size(), '\0');
      cipher->EncodeBytes(plain.data(), out.data(), static_cast<std::int64_t>(plain.size()));
      EXPECT_EQ(ToHex(out), r[5]) << r[1] << " mode " << r[3];
      // Decoding has to start from the same feedback state as encoding did, and encoding has moved
      // it on.
      cipher->ResetFeedback();
      // Input and output are the same buffer, so this also checks decoding in place.
      cipher->DecodeBytes(out.data(), out.data(), static_cast<std::int64_t>(out.size()));
      EXPECT_EQ(out, plain) << r[1] << " mode " << r[3];
      ++passwords;
    } else if (r[0] == "TWOFISH_BLOCK") {
      ASSERT_EQ(r.size(), 4u);
      std::string key = FromHex(r[1]), block = FromHex(r[2]);
      TEnc_Twofish tf;
      // The key bytes go in directly, without the password step of InitKey.
      tf.Init(key.data(), static_cast<int>(key.size()));
      tf.EncryptBlock(reinterpret_cast<std::uint8_t*>(block.data()));
      EXPECT_EQ(ToHex(block), r[3]) << r[1];
      ++blocks;
    }
  }
  // The exact counts catch a vector file that is cut short or has misspelt tags; such records
  // would otherwise be skipped and the test would pass unchecked.
  EXPECT_EQ(passwords, 15);
  EXPECT_EQ(blocks, 3);
}

}  // namespace
}  // namespace dataproc
