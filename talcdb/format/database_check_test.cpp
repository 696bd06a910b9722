// What the check of a whole database reports for sound and damaged files.
#include "talcdb/format/database_check.h"

#include <gtest/gtest.h>

#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/test_files.h"
#include "talcdb/format/test_tables.h"

namespace talcdb {
namespace {

using namespace layout;

// The parameter says whether the blobs are compressed. SetUp keeps the sound file's bytes in
// image_, and each check damages a fresh copy of them, so damage never adds up between cases.
class DatabaseCheckTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    TDatabaseDesign design = testing::SmallDesign();
    design.options.SetCompression(GetParam(), "ZLIB");
    path_ = dir_.File("check.tdb");
    CreateDatabaseFile(path_, design);
    TTalcDBFileIO io;
    io.Open(path_, mtDisk, false, false);
    testing::FillSmallDatabase(io, GetParam());
    // Looks up where the index tab and the record in slot 0 lie in the file, so that the tests can
    // damage chosen bytes.
    TTableHeader header;
    io.ReadTableHeader(0, header);
    indexBlock_ = header.IndexFirstBlock(0);
    TRecordTabItems records;
    TIntegerAry blocks;
    io.LoadRecordTab(header, records, blocks);
    record0_ = records[0].dataOffset;
    io.Close();
    image_ = testing::ReadFileBytes(path_);
  }

  // Applies the change to a copy of the image, writes it over the file and checks the result
  // through a newly opened io.
  TCheckResult CheckChanged(const std::function<void(std::vector<std::uint8_t>&)>& change) {
    std::vector<std::uint8_t> bytes = image_;
    change(bytes);
    testing::WriteFileBytes(path_, bytes);
    TTalcDBFileIO io;
    io.Open(path_, mtDisk, true, false);
    return CheckDatabase(io);
  }

  testing::TScratchDir dir_;
  std::string path_;
  std::vector<std::uint8_t> image_;
  std::int32_t indexBlock_ = 0;
  std::int32_t record0_ = 0;
};

TEST_P(DatabaseCheckTest, ASoundDatabaseHasNoProblems) {
  const TCheckResult result = CheckChanged([](auto&) {});
  EXPECT_EQ(result.problems, std::vector<std::string>{});
  ASSERT_EQ(result.tables.size(), 2u);
  EXPECT_EQ(result.tables[0].name, "table");
  // The total also counts the slot that is not live, hence 3 against 2.
  EXPECT_EQ(result.tables[0].recordTotal, 3);
  EXPECT_EQ(result.tables[0].liveRecords, 2);
  EXPECT_EQ(result.tables[1].liveRecords, 2);
}

TEST_P(DatabaseCheckTest, NamesWhatIsWrong) {
  // The inner lambda must capture by copy, because offset and value are gone once put has
  // returned.
  const auto put = [](std::int64_t offset, std::int32_t value) {
    return [=](std::vector<std::uint8_t>& b) { PutInt32(&b[offset], value); };
  };
  // The head of the first index in the first table, whose header starts right after the fixed
  // part. The index's first block lies 4 bytes before it.
  const std::int64_t head = kFixedPartSize + kTblIndexes + kIdxHead;
  // The blob offset of field 'synonyms' is stored 129 bytes into the record.
  const std::int64_t locator = record0_ + 129;
  // Of the values put into the chain, 1 leads back to a slot already visited, 9 lies beyond the
  // three slots, and -1 as head ends the chain at once, so both live records are missed.
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    std::string problem;
  } cases[] = {
      {"loop", put(indexBlock_ + kTabItems + 4, 1),
       "table 'table': index 'index': the chain loops back to slot 1"},
      {"link", put(indexBlock_ + kTabItems + 4, 9),
       "table 'table': index 'index': the chain links to slot 9 of 3"},
      {"empty chain", put(head, -1),
       "table 'table': index 'index': the chain misses 2 of 2 live records"},
      {"no index tab", put(head - 4, 0),
       "table 'table': index 'index' has no index tab and orders none of the records"},
      {"field type",
       [](auto& b) { b[kFixedPartSize + kTblFields + kFieldEntrySize + kFldType] = 24; },
       "table 'table': field 'synonyms' has type code 24, which cannot be stored"},
      {"field count", put(kFixedPartSize + kTblFieldCount, 200),
       "table 'table': field count 200 is outside 0 to 96"},
      {"blob offset", put(locator, 0x7fff0000),
       "table 'table': record in slot 0, field 'synonyms': the blob lies outside the file"},
  };
  for (const auto& c : cases) {
    const TCheckResult result = CheckChanged(c.change);
    // Compares the whole list, so each damage must give exactly one problem and no follow-on
    // reports.
    EXPECT_EQ(result.problems, std::vector<std::string>{c.problem}) << c.what;
  }
}

TEST_P(DatabaseCheckTest, FindsBlobsThatDoNotDecode) {
  if (!GetParam()) GTEST_SKIP() << "plain blobs have no encoding to break";
  const std::int32_t blob = GetInt32(&image_[record0_ + 129]);
  // Flipping every bit of the blob's first two bytes makes sure that both differ from what was
  // stored.
  const TCheckResult result = CheckChanged([&](auto& b) { b[blob] ^= 0xFF, b[blob + 1] ^= 0xFF; });
  ASSERT_EQ(result.problems.size(), 1u);
  // rfind with position 0 tests for a prefix. The decoder's own message follows it and is left
  // open.
  EXPECT_EQ(result.problems[0].rfind(
                "table 'table': record in slot 0, field 'synonyms': the blob does not decode (", 0),
            0u)
      << result.problems[0];
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, DatabaseCheckTest, ::testing::Bool());

}  // namespace
}  // namespace talcdb
