// The key record: written and read back, refused when damaged, of a newer
// version or asking for a key derivation past the limits; a file that has
// it opens with its password only, and a program that knows only the
// legacy check refuses every password for it.
#include "talcdb/format/key_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dataproc/data_pipeline.h"
#include "dataproc/encrypt.h"
#include "dataproc/hash_checksum.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/test_files.h"

namespace talcdb {
namespace {

using namespace layout;

TEST(KeyRecord, RoundTripsAndIsRefusedWhenDamaged) {
  const TKeyRecord sample = dataproc::NewPasswordKey("pw", dataproc::kLeastKdfCost);
  std::uint8_t bytes[kKeyRecordSize];
  WriteKeyRecord(bytes, sample);
  TKeyRecord read;
  ASSERT_EQ(ParseKeyRecord(bytes, read), TKeyRecordParse::kValid);
  EXPECT_EQ(read, sample);

  const struct {
    const char* what;
    int offset;
    std::uint8_t value;
    bool validSum;  // damage a writer that keeps the sum right would leave
    TKeyRecordParse expected;
    bool flip = false;  // the value is XORed in: the salt is random, so a set byte may not change
  } cases[] = {
      {"no signature", 0, 0, false, TKeyRecordParse::kAbsent},
      {"a changed salt byte", kKeySalt + 3, 0x5A, false, TKeyRecordParse::kDamaged, true},
      {"algorithm 2", kKeyAlgorithm, 2, true, TKeyRecordParse::kDamaged},
      {"no passes", kKeyPasses, 0, true, TKeyRecordParse::kDamaged},
      {"9 passes", kKeyPasses, 9, true, TKeyRecordParse::kDamaged},
      {"4 GiB of memory", kKeyMemory + 3, 0x01, true, TKeyRecordParse::kDamaged},
      {"version 0", kKeyVersion, 0, true, TKeyRecordParse::kDamaged},
      {"version 2", kKeyVersion, 2, false, TKeyRecordParse::kNewer},
  };
  for (const auto& c : cases) {
    std::uint8_t changed[kKeyRecordSize];
    std::memcpy(changed, bytes, kKeyRecordSize);
    changed[c.offset] = c.flip ? changed[c.offset] ^ c.value : c.value;
    if (c.validSum)
      PutInt32(changed + kKeyCheckSum,
               static_cast<std::int32_t>(dataproc::BufferCRC32(changed, kKeyCheckSum)));
    TKeyRecord out;
    EXPECT_EQ(ParseKeyRecord(changed, out), c.expected) << c.what;
  }
}

class KeyFileTest : public ::testing::Test {
 protected:
  std::string Make(bool legacy) {
    TDatabaseDesign design = testing::SmallDesign();
    design.options.SetEncryption(true, "Twofish", dataproc::chCBC);
    SetDesignPassword(design, "open sesame", legacy, dataproc::kLeastKdfCost);
    const std::string path = dir_.File(legacy ? "old.tdb" : "new.tdb");
    CreateDatabaseFile(path, design);
    return path;
  }
  testing::TScratchDir dir_;
};

TEST_F(KeyFileTest, OpensWithItsPasswordAndRefusesEveryPasswordToTheLegacyCheck) {
  const std::string path = Make(false);
  TTalcDBFileIO file;
  file.Open(path, mtDisk, true, false);
  ASSERT_TRUE(file.KeyRecord().has_value());
  EXPECT_FALSE(file.LegacyEncryption());
  EXPECT_EQ(file.OptionsBlock().PasswordCheck(), kKeyedPasswordCheck);
  EXPECT_FALSE(file.CheckPassword("open sesame!"));
  EXPECT_FALSE(file.CheckPassword(""));
  EXPECT_TRUE(file.CheckPassword("open sesame"));

  // What an older program does: compare digest texts. Nothing matches,
  // neither the password nor the check text itself.
  dataproc::TCompressMgr compress;
  dataproc::TEncryptMgr encrypt;
  std::recursive_mutex lock;
  encrypt.SelectModule("Twofish");
  const dataproc::TDataProcessors older{compress, encrypt, lock};
  for (const char* password : {"open sesame", "", kKeyedPasswordCheck}) {
    EXPECT_FALSE(dataproc::CheckPassword(older, password, file.OptionsBlock().PasswordCheck()))
        << password;
  }
  // And the legacy key (the SHA-0 digest) is not the file's key: the same
  // field encrypts to other bytes.
  encrypt.SetPassword("open sesame");
  const std::uint8_t plain[16] = {'s', 't', 'r', 'i', 'p', 'e', 'd'};
  std::uint8_t byFile[16];
  std::uint8_t byLegacy[16];
  file.EncodeValue(plain, byFile, true, 16);
  encrypt.EncodeBytes(plain, byLegacy, 16);
  EXPECT_NE(std::memcmp(byFile, byLegacy, 16), 0);
  EXPECT_NE(std::memcmp(byFile, plain, 16), 0);
}

// The attack that broke the legacy form: key the cipher with what the file
// stores. No part of the file's key material, nor its SHA-0 digest, nor the
// check text, decrypts a value the file's key encrypted.
TEST_F(KeyFileTest, NothingTheFileStoresKeysItsCipher) {
  const std::string path = Make(false);
  TTalcDBFileIO file;
  file.Open(path, mtDisk, true, false);
  ASSERT_TRUE(file.CheckPassword("open sesame"));
  std::uint8_t plain[32] = "a striped animal of Africa";
  std::uint8_t stored[32];
  file.EncodeValue(plain, stored, true, sizeof stored);

  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
  const std::uint8_t* record = bytes.data() + kKeyRecordOffset;
  const std::uint8_t* checkText = bytes.data() + kOptionsOffset + kOptPasswordCheck;
  std::vector<std::string> candidates = {
      std::string(reinterpret_cast<const char*>(record + kKeyCheck), kKeyCheckSize),
      std::string(reinterpret_cast<const char*>(record + kKeySalt), kKeySaltSize),
      std::string(reinterpret_cast<const char*>(record), kKeyRecordSize),
      std::string(reinterpret_cast<const char*>(checkText),
                  std::strlen(reinterpret_cast<const char*>(checkText))),
  };
  dataproc::TEncryptMgr attacker;
  attacker.SelectModule("Twofish");
  attacker.SetMode(dataproc::chCBC);
  for (const std::string& candidate : candidates) {
    for (const bool hashed : {false, true}) {
      if (hashed) {
        attacker.SetPassword(candidate);  // the legacy keying: SHA-0 of it
      } else {
        attacker.SetKey(dataproc::TSecret(candidate));
      }
      std::uint8_t tried[32];
      attacker.DecodeBytes(stored, tried, sizeof tried);
      EXPECT_NE(std::memcmp(tried, plain, sizeof plain), 0) << candidate.size() << hashed;
    }
  }
}

TEST_F(KeyFileTest, LegacyFilesAreSeenAsSuchAndADamagedRecordIsRefused) {
  {
    TTalcDBFileIO old;
    old.Open(Make(true), mtDisk, true, false);
    EXPECT_TRUE(old.LegacyEncryption());
    EXPECT_FALSE(old.CheckPassword("Open sesame"));
    EXPECT_TRUE(old.CheckPassword("open sesame"));
  }
  const std::string path = Make(false);
  std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
  bytes[kKeyRecordOffset + kKeyCheck] ^= 1;
  testing::WriteFileBytes(path, bytes);
  EXPECT_EQ(testing::DatabaseErrorOf([&] { TTalcDBFileIO().Open(path, mtDisk, true, false); }),
            "Database file '" + path + "' is a invalid TalcDB");
  bytes[kKeyRecordOffset + kKeyCheck] ^= 1;
  bytes[kKeyRecordOffset + kKeyVersion] = 3;
  testing::WriteFileBytes(path, bytes);
  EXPECT_EQ(testing::DatabaseErrorOf([&] { TTalcDBFileIO().Open(path, mtDisk, true, false); }),
            "Database file '" + path + "' derives its key in a way this program does not know");
  // A plain file never reads the record's bytes.
  TDatabaseDesign plain = testing::SmallDesign();
  const std::string plainPath = dir_.File("plain.tdb");
  CreateDatabaseFile(plainPath, plain);
  bytes = testing::ReadFileBytes(plainPath);
  std::memcpy(bytes.data() + kKeyRecordOffset, "BrkvlKey\x09", 9);
  testing::WriteFileBytes(plainPath, bytes);
  TTalcDBFileIO opened;
  opened.Open(plainPath, mtDisk, true, false);
  EXPECT_FALSE(opened.KeyRecord().has_value());
}

TEST_F(KeyFileTest, AnEmptyPasswordCannotEncryptADesign) {
  TDatabaseDesign design = testing::SmallDesign();
  design.options.SetEncryption(true, "Blowfish", dataproc::chCBC);
  for (const bool legacy : {false, true}) {
    EXPECT_EQ(testing::DatabaseErrorOf([&] { SetDesignPassword(design, "", legacy); }),
              "An encrypted database needs a password");
  }
}

}  // namespace
}  // namespace talcdb
