// talcdb check against planted faults: a small UTF-8 file made with the
// tool, one structure broken at a time at offsets taken from the format,
// and the problem check must name; check --repair mends what an
// interrupted write leaves and says what it could not mend.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"
#include "tools/talcdb/tool_run_fixture.h"

namespace {

using namespace talcdb::layout;
using talcdb::GetInt32;
using talcdb::PutInt32;

// The one table's header follows the fixed part; its fields: word
// String 12 (13 bytes), note Memo (a 20-byte locator at 13), index byword.
constexpr int kHeader = kFixedPartSize;
constexpr int kLocator = 13;

class CheckToolTest : public TalcdbRunTest {
 protected:
  void SetUp() override {
    TalcdbRunTest::SetUp();
    db_ = Path("words.tdb");
    ASSERT_EQ(Run("create " + db_ + " " +
                  Write("schema",
                        "table words\nfield word String 12\nfield note Memo\n"
                        "index byword word unique\n"))
                  .status,
              0);
    ASSERT_EQ(
        Run("import " + db_ + " words " +
            Write("rows.tsv", "apple\ta red fruit\nfig\ta sweet fruit\npear\ta green fruit\n"))
            .status,
        0);
    sound_ = Read(db_);
  }
  static std::int32_t Int(const std::string& bytes, std::int64_t at) {
    return GetInt32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
  }
  static void SetInt(std::string& bytes, std::int64_t at, std::int32_t value) {
    PutInt32(reinterpret_cast<std::uint8_t*>(bytes.data() + at), value);
  }
  // Offsets in the sound file.
  std::int64_t RecordTab() const { return Int(sound_, kHeader + kTblFirstRecordTabBlock); }
  std::int64_t Item(int slot) const { return RecordTab() + kTabItems + slot * kRecordTabItemSize; }
  std::int64_t Record(int slot) const { return Int(sound_, Item(slot)); }
  std::int64_t IndexEntry() const { return kHeader + kTblIndexes; }
  std::int64_t IndexItem(int slot) const {
    return Int(sound_, IndexEntry() + kIdxFirstBlock) + kTabItems + slot * kIndexTabItemSize;
  }

  std::string db_, sound_;
};

TEST_F(CheckToolTest, EveryPlantedFaultIsReported) {
  ASSERT_EQ(Run("check " + db_).status, 0);
  const struct {
    const char* fault;
    std::function<void(std::string&)> plant;
    const char* problem;  // part of the line check prints
  } cases[] = {
      {"two record-tab items swapped",
       [&](std::string& b) {
         const std::int32_t first = Int(b, Item(0));
         SetInt(b, Item(0), Int(b, Item(1)));
         SetInt(b, Item(1), first);
       },
       "index 'byword' is not in the order of collation 'root'"},
      {"a deleted flag of 220", [&](std::string& b) { b[Item(1) + 4] = char(220); },
       "record in slot 1 has the deleted flag 220 (0 live, 1 deleted)"},
      {"a memo's stored size past its capacity",
       [&](std::string& b) {
         const std::int64_t at = Record(0) + kLocator;
         SetInt(b, at + kLocStoredSize, Int(b, at + kLocCapacity) + 100);
       },
       "field 'note': the blob's stored size 164 exceeds the capacity 64 of its area"},
      {"a memo outside the file",
       [&](std::string& b) {
         SetInt(b, Record(2) + kLocator + kLocOffset, static_cast<std::int32_t>(b.size()));
       },
       "record in slot 2, field 'note': the blob lies outside the file"},
      {"a word that is not UTF-8", [&](std::string& b) { b[Record(1) + 1] = char(0xFF); },
       "record in slot 1, field 'word': the text is not valid UTF-8"},
      {"a chain that misses a record",
       [&](std::string& b) { SetInt(b, IndexEntry() + kIdxHead, Int(b, IndexItem(0) + 4)); },
       "index 'byword': the chain misses 1 of 3 live records"},
      {"a chain that loops", [&](std::string& b) { SetInt(b, IndexItem(1) + 4, 0); },
       "index 'byword': the chain loops back to slot 0"},
      {"a record total past the record tab",
       [&](std::string& b) { SetInt(b, kHeader + kTblRecordTotal, 5000); }, "table 'words': "},
      {"a record-tab block outside the file",
       [&](std::string& b) {
         SetInt(b, kHeader + kTblFirstRecordTabBlock, static_cast<std::int32_t>(b.size()));
       },
       "table 'words': first record-tab block at offset"},
  };
  for (const auto& c : cases) {
    std::string bytes = sound_;
    c.plant(bytes);
    ASSERT_NE(bytes, sound_) << c.fault;
    Write("words.tdb", bytes);
    const TRun r = Run("check " + db_);
    EXPECT_EQ(r.status, 1) << c.fault << "\n" << r.out;
    EXPECT_NE(r.out.find(c.problem), std::string::npos) << c.fault << "\n" << r.out;
  }
}

// What --repair cannot mend it names, and the file stays refused.
TEST_F(CheckToolTest, RepairSaysWhatItCouldNotMend) {
  std::string bytes = sound_;
  SetInt(bytes, IndexEntry() + kIdxHead, Int(bytes, IndexItem(0) + 4));  // mendable
  bytes[Item(1) + 4] = char(220);                                        // not mendable
  Write("words.tdb", bytes);
  const TRun r = Run("check " + db_ + " --repair");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("repaired "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not mended: table 'words': record in slot 1 has the deleted flag 220"),
            std::string::npos)
      << r.out;
}

// A memo whose locator claims more bytes than its area holds is refused by
// every reader, naming the record and the field, and none of the bytes
// behind its area (other structures) is shown; recover leaves that record
// out and keeps the others.
TEST_F(CheckToolTest, MemoPastItsCapacityIsRefusedByReaders) {
  std::string bytes = sound_;
  const std::int64_t at = Record(1) + kLocator;
  SetInt(bytes, at + kLocStoredSize, Int(bytes, at + kLocCapacity) + 100);
  Write("words.tdb", bytes);
  const std::string refusal =
      "is damaged: field 'note' of the record in slot 1 of table 'words' is 164 bytes long by its "
      "locator, more than the 64 bytes of its area; it is not read";
  for (const std::string& command : {"dump " + db_ + " words", "find " + db_ + " words word fig",
                                     "filter " + db_ + " words \"note = 'x'\""}) {
    const TRun r = Run(command);
    EXPECT_EQ(r.status, 3) << command << "\n" << r.out;
    EXPECT_NE(r.err.find(refusal), std::string::npos) << command << "\n" << r.err;
    EXPECT_EQ(r.out.find("a sweet fruit"), std::string::npos) << command << "\n" << r.out;
  }
  const std::string saved = Path("saved.tdb");
  const TRun r = Run("recover " + db_ + " " + saved);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "words: recovered 2 records of 3 live\n");
  EXPECT_EQ(Run("dump " + saved + " words --index byword").out,
            "apple\ta red fruit\npear\ta green fruit\n");
}

// recover copies what reads into a new file, which check then passes, and
// leaves the damaged file as it was; it never replaces an existing file.
TEST_F(CheckToolTest, RecoverSavesEveryReadableRecord) {
  std::string bytes = sound_;
  SetInt(bytes, Record(2) + kLocator + kLocOffset, static_cast<std::int32_t>(bytes.size()));
  SetInt(bytes, IndexEntry() + kIdxHead, Int(bytes, IndexItem(0) + 4));
  Write("words.tdb", bytes);
  const std::string saved = Path("saved.tdb");
  TRun r = Run("recover " + db_ + " " + saved);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "words: recovered 2 records of 3 live\n");
  EXPECT_EQ(Read(db_), bytes);
  EXPECT_EQ(Run("check " + saved).status, 0);
  EXPECT_EQ(Run("dump " + saved + " words --index byword").out,
            "apple\ta red fruit\nfig\ta sweet fruit\n");
  r = Run("recover " + db_ + " " + saved);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
}

}  // namespace
