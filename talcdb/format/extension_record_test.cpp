// The extension record: written and read back, refused when damaged or of a
// newer version, absent from legacy files, which stay byte for byte as they
// were when they are opened; a file with a record opens with its form.
#include "talcdb/format/extension_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dataproc/hash_checksum.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/test_files.h"

namespace talcdb {
namespace {

using namespace layout;

// The round trip, the damage cases and the file test all start from this record and compare whole
// records with a fresh call, so it has to give the same values every time.
TExtensionRecord Sample() {
  TExtensionRecord record;
  record.encoding = TTextEncoding::kWindows1252;
  record.collation = "sr_Latn_RS@collation=search";
  record.collatorVersion = {0x99, 1, 2, 3};
  record.order = TExtensionRecord::TOrder::kChanging;
  return record;
}

// Each damage case starts from a copy of the same valid bytes, so the answer depends on one
// changed byte and on whether the sum was put right afterwards.
TEST(ExtensionRecord, RoundTripsAndIsRefusedWhenDamaged) {
  std::uint8_t bytes[kExtensionSize];
  WriteExtensionRecord(bytes, Sample());
  EXPECT_EQ(std::memcmp(bytes, "BrkvlTxt", 8), 0);
  TExtensionRecord read;
  ASSERT_EQ(ParseExtensionRecord(bytes, read), TExtensionParse::kValid);
  EXPECT_EQ(read, Sample());

  // The cases also pin the order of the checks. "version 2" keeps a stale sum and still has to
  // come out as newer, so the version is judged before the sum. "version 0" gets a right sum and
  // is damaged all the same.
  const struct {
    const char* what;
    int offset;
    std::uint8_t value;
    bool validSum;  // damage a writer that keeps the sum right would leave
    TExtensionParse expected;
  } cases[] = {
      {"no signature", 0, 0, false, TExtensionParse::kAbsent},
      {"a changed name byte", kExtCollation + 1, 'X', false, TExtensionParse::kDamaged},
      {"encoding 2", kExtEncoding, 2, true, TExtensionParse::kDamaged},
      {"order 7", kExtOrder, 7, true, TExtensionParse::kDamaged},
      {"a blank in the name", kExtCollation + 2, ' ', true, TExtensionParse::kDamaged},
      {"an empty name", kExtCollation, 0, true, TExtensionParse::kDamaged},
      {"version 0", kExtVersion, 0, true, TExtensionParse::kDamaged},
      {"version 2", kExtVersion, 2, false, TExtensionParse::kNewer},
  };
  for (const auto& c : cases) {
    std::uint8_t changed[kExtensionSize];
    std::memcpy(changed, bytes, kExtensionSize);
    changed[c.offset] = c.value;
    // The sum covers the bytes in front of its own place, so it is computed after the change. With
    // a right sum, the field's own check has to refuse the value.
    if (c.validSum)
      PutInt32(changed + kExtCheckSum,
               static_cast<std::int32_t>(dataproc::BufferCRC32(changed, kExtCheckSum)));
    TExtensionRecord out;
    EXPECT_EQ(ParseExtensionRecord(changed, out), c.expected) << c.what;
  }
}

TEST(ExtensionRecord, EncodingNames) {
  EXPECT_EQ(TextEncodingOf("utf8"), TTextEncoding::kUtf8);
  EXPECT_EQ(TextEncodingOf("UTF-8"), TTextEncoding::kUtf8);
  EXPECT_EQ(TextEncodingOf("Windows-1252"), TTextEncoding::kWindows1252);
  EXPECT_EQ(TextEncodingOf("cp1252"), TTextEncoding::kWindows1252);
  // Latin-1 and Windows-1252 differ in bytes 0x80 to 0x9F, so one is not taken as a name for the
  // other.
  EXPECT_FALSE(TextEncodingOf("latin1"));
  EXPECT_FALSE(ValidCollationName(""));
  EXPECT_FALSE(ValidCollationName("de DE"));
  // The longest accepted name has 63 characters; these two lines hold both sides of that limit.
  EXPECT_FALSE(ValidCollationName(std::string(64, 'a')));
  EXPECT_TRUE(ValidCollationName(std::string(63, 'a')));
}

class ExtensionFileTest : public ::testing::Test {
 protected:
  std::string Make(std::optional<TExtensionRecord> extension) {
    TDatabaseDesign design = testing::SmallDesign();
    design.extension = std::move(extension);
    const std::string path = dir_.File("db.tdb");
    // Clears what an earlier call in the same test may have left; a missing file only makes remove
    // return an error, which is ignored.
    std::remove(path.c_str());
    CreateDatabaseFile(path, design);
    return path;
  }
  testing::TScratchDir dir_;
};

TEST_F(ExtensionFileTest, LegacyFilesHaveNoneAndStayAsTheyAre) {
  const std::string path = Make(std::nullopt);
  const std::vector<std::uint8_t> before = testing::ReadFileBytes(path);
  for (int i = kExtensionOffset; i < kOptionsOffset; ++i) ASSERT_EQ(before[i], 0) << i;
  {
    // The inner block closes the file before its bytes are read again.
    TTalcDBFileIO file;
    // Opened for writing, so that a stray write by Open, Lock or Unlock would reach the file and
    // show in the comparison.
    file.Open(path, mtDisk, false, false);
    EXPECT_FALSE(file.HasExtensionRecord());
    EXPECT_EQ(file.TextForm(), LegacyTextForm());
    EXPECT_EQ(file.TextForm().collation, "root");
    file.Lock();
    file.Unlock();
  }
  EXPECT_EQ(testing::ReadFileBytes(path), before);
}

TEST_F(ExtensionFileTest, FilesWithARecordOpenWithTheirForm) {
  const std::string path = Make(Sample());
  {
    TTalcDBFileIO file;
    file.Open(path, mtDisk, false, false);
    EXPECT_TRUE(file.HasExtensionRecord());
    EXPECT_EQ(file.TextForm(), Sample());
    TExtensionRecord changed = Sample();
    changed.order = TExtensionRecord::TOrder::kComplete;
    file.WriteExtension(changed);
  }
  TTalcDBFileIO again;
  again.Open(path, mtDisk, true, false);
  EXPECT_EQ(again.TextForm().order, TExtensionRecord::TOrder::kComplete);
  again.Close();

  std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
  // Flipping the lowest bit turns the first letter 's' (0x73) into 'r' (0x72), still a plain
  // letter, so it is the sum that no longer fits. The same flip further down restores it.
  bytes[kExtensionOffset + kExtCollation] ^= 1;
  testing::WriteFileBytes(path, bytes);
  EXPECT_EQ(testing::DatabaseErrorOf([&] { TTalcDBFileIO().Open(path, mtDisk, true, false); }),
            "Database file '" + path + "' is a invalid TalcDB");
  bytes[kExtensionOffset + kExtCollation] ^= 1;
  // The sum is left stale here too: a newer version has to give its own message, not the one for a
  // damaged file.
  bytes[kExtensionOffset + kExtVersion] = 9;
  testing::WriteFileBytes(path, bytes);
  EXPECT_EQ(testing::DatabaseErrorOf([&] { TTalcDBFileIO().Open(path, mtDisk, true, false); }),
            "Database file '" + path + "' records its texts in a form this program does not know");
}

}  // namespace
}  // namespace talcdb
