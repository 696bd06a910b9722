// The fixed structures: header rules, text fields, table headers and their
// checks, blob areas and index chains.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dataproc/database_error.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_header.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/record_layout.h"
#include "talcdb/format/tab_items.h"
#include "talcdb/format/table_header.h"

namespace talcdb {
namespace {

using namespace layout;

// Builds a header image from raw text: up to 7 bytes of signature at 0 and up to 5 of version at
// 7, the rest zero. Both are cut rather than checked, so the tests can make headers whose text
// fills its place with no zero byte.
std::array<std::uint8_t, kFileHeaderSize> Header(const char* signature, const char* version) {
  std::array<std::uint8_t, kFileHeaderSize> h{};
  std::memcpy(h.data(), signature, std::min<std::size_t>(std::strlen(signature), 7));
  std::memcpy(h.data() + 7, version, std::min<std::size_t>(std::strlen(version), 5));
  return h;
}

// The expected results fit a comparison of text, byte by byte, not of numbers: 12345 sorts before
// 2.0 and is accepted, while 2.00 is longer than 2.0 and too high. The byte 0xff must count as
// unsigned to come out too high. 1.00 is refused on its own although 1.0 and 1.5 pass.
TEST(FileHeader, VersionRules) {
  const struct {
    const char* version;
    TVersionCheck expected;
  } cases[] = {
      {"2.0", TVersionCheck::kAccepted}, {"1.5", TVersionCheck::kAccepted},
      {"", TVersionCheck::kAccepted},    {"1.00", TVersionCheck::kNotCompatible},
      {"1.0", TVersionCheck::kAccepted}, {"2.00", TVersionCheck::kTooHigh},
      {"2.1", TVersionCheck::kTooHigh},  {"3.0", TVersionCheck::kTooHigh},
      {"\xff", TVersionCheck::kTooHigh}, {"12345", TVersionCheck::kAccepted},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckVersion(Header("TalcDB", c.version).data()), c.expected) << c.version;
  }
}

// The signature must match in case and be followed by a zero in its seventh byte, which TalcDBx
// fills with a letter. The last argument is the number of bytes available; 6 cannot hold the
// signature with its zero.
TEST(FileHeader, Signature) {
  EXPECT_TRUE(SignatureOk(Header("TalcDB", "2.0").data(), 12));
  EXPECT_FALSE(SignatureOk(Header("TalcDX", "2.0").data(), 12));
  EXPECT_FALSE(SignatureOk(Header("TalcDBx", "2.0").data(), 12));  // no zero byte
  EXPECT_FALSE(SignatureOk(Header("talcdb", "2.0").data(), 12));
  EXPECT_FALSE(SignatureOk(Header("TalcDB", "2.0").data(), 6));  // file too short
  std::array<std::uint8_t, kFileHeaderSize> written{};
  WriteFileHeader(written.data(), "2.0");
  EXPECT_EQ(written, Header("TalcDB", "2.0"));
}

// A field of 33 bytes without a zero reads as 33 characters, but writing keeps at most 32 so that
// a zero always fits. Writing the short text over the long one also has to clear byte 3, which
// held a b until then, so no old text stays behind the new.
TEST(TextField, ReadsUpToZeroOrWholeFieldAndWritesAZero) {
  std::uint8_t field[kNameSize];
  std::memset(field, 'a', sizeof field);
  EXPECT_EQ(GetText(field, kNameSize), std::string(33, 'a'));
  PutText(field, kNameSize, std::string(40, 'b'));
  EXPECT_EQ(GetText(field, kNameSize), std::string(32, 'b'));
  EXPECT_EQ(field[32], 0);
  PutText(field, kNameSize, "ab");
  EXPECT_EQ(GetText(field, kNameSize), "ab");
  EXPECT_EQ(field[3], 0);
}

// Capacity is the next multiple of 64 strictly above the size, so a size that is itself a multiple
// gets a whole extra granule: 63 gives 64, but 64 gives 128.
TEST(BlobArea, CapacityRounding) {
  const std::pair<int, int> cases[] = {{0, 64},   {1, 64},    {63, 64},  {64, 128},
                                       {65, 128}, {100, 128}, {128, 192}};
  for (const auto& [size, capacity] : cases) EXPECT_EQ(BlobCapacity(size), capacity) << size;
}

// Locators are offset, stored size and capacity, and the file ends at 20000. A changed blob stays
// where it is while it fits its capacity; otherwise it grows in place if its area ends the file
// (19872 + 128 = 20000) or moves to the end. padEnd is the file offset up to which the write is
// padded: shrinking to 10 bytes pads to 10064 but keeps the capacity of 192.
TEST(BlobArea, Placement) {
  const std::int64_t end = 20000;
  const struct {
    const char* what;
    TBlobLocator old;
    std::int32_t size;
    TBlobLocator expected;
    std::int64_t padEnd;
  } cases[] = {
      {"fits, inside the file", {10000, 100, 128}, 128, {10000, 128, 128}, 10128},
      {"shrinks, pads to the granule", {10000, 100, 192}, 10, {10000, 10, 192}, 10064},
      {"one byte too many moves", {10000, 100, 128}, 129, {20000, 129, 192}, 20192},
      {"last in file grows in place", {19872, 100, 128}, 129, {19872, 129, 192}, 20064},
      // The grown area's stored size is a multiple of 64: the slack is still
      // reserved in the file.
      {"grows to a granule multiple", {19872, 100, 128}, 128 + 64, {19872, 192, 256}, 20128},
      {"area reaching past the file", {19936, 64, 128}, 64, {19936, 64, 128}, 20064},
  };
  for (const auto& c : cases) {
    // The end of the file is passed in because the choice between moving and growing in place
    // depends on it.
    const TBlobPlacement p = PlaceChangedBlob(c.old, end, c.size);
    EXPECT_EQ(p.locator.offset, c.expected.offset) << c.what;
    EXPECT_EQ(p.locator.storedSize, c.expected.storedSize) << c.what;
    EXPECT_EQ(p.locator.capacity, c.expected.capacity) << c.what;
    EXPECT_EQ(p.padEnd, c.padEnd) << c.what;
  }
  // A new blob goes to the end of the file, with its capacity rounded by the same rule: 64 bytes
  // reserve 128.
  const TBlobPlacement fresh = PlaceNewBlob(end, 64);
  EXPECT_EQ(fresh.locator.offset, end);
  EXPECT_EQ(fresh.locator.capacity, 128);
  EXPECT_EQ(fresh.padEnd, end + 128);
}

// The numbers are stored low byte first. The buffer starts as 0xAA, so a byte that PutBlobLocator
// left unwritten would differ from the zeros that fill the rest of expected.
TEST(BlobArea, LocatorBytes) {
  std::uint8_t p[kBlobLocatorSize];
  std::memset(p, 0xAA, sizeof p);
  PutBlobLocator(p, {0x01020304, 5, 64});
  const std::uint8_t expected[kBlobLocatorSize] = {4, 3, 2, 1, 5, 0, 0, 0, 64};
  EXPECT_EQ(0, std::memcmp(p, expected, sizeof p));
  const TBlobLocator back = GetBlobLocator(p);
  EXPECT_EQ(back.offset, 0x01020304);
  EXPECT_EQ(back.capacity, 64);
}

// A small valid header for an empty table, which the tests below check or damage one detail at a
// time. Its index key lists field 1 before field 0, so a mix-up of key order would show, and its
// first blocks are 0 because no tab blocks exist yet.
TTableHeader SampleHeader() {
  TTableHeader h;
  h.SetName("table");
  h.SetFieldCount(3);
  h.SetField(0, {"id", ftAutoInc, 0, false});
  h.SetField(1, {"words", ftString, 10, false});
  h.SetField(2, {"synonyms", ftMemo, 0, true});
  h.SetIndexCount(1);
  h.SetIndex(0, {"index", 0x06, {1, 0}, 0, 0});
  return h;
}

// Uses literal offsets where it can, so that a changed layout constant fails here instead of
// moving writer and reader together. In a field entry the name takes bytes 0 to 32, the type 33,
// the size 34 to 37 and the exempt flag 38.
TEST(TableHeader, FieldsAtTheirOffsets) {
  const TTableHeader h = SampleHeader();
  const std::uint8_t* field1 = h.Data() + kTblFields + kFieldEntrySize;
  EXPECT_EQ(GetText(field1, kNameSize), "words");
  EXPECT_EQ(field1[33], ftString);
  EXPECT_EQ(GetInt32(field1 + 34), 10);
  EXPECT_EQ(h.Data()[kTblFields + 2 * kFieldEntrySize + 38], 1);
  // An index entry has its options at 33 and its key fields as 4-byte numbers from 34. The key {1,
  // 0} is followed by -1 at 42.
  const std::uint8_t* index0 = h.Data() + 4181;
  EXPECT_EQ(index0[33], 0x06);
  EXPECT_EQ(GetInt32(index0 + 34), 1);
  EXPECT_EQ(GetInt32(index0 + 38), 0);
  EXPECT_EQ(GetInt32(index0 + 42), -1);  // ends the key
  const TIndexEntry back = h.Index(0);
  EXPECT_EQ(back.keyFields, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(h.Field(2).exempt, true);
}

// The auto-increment field takes 4 bytes, the string of size 10 takes 11 and the memo 20, hence
// positions 0, 4, 15 and a size of 35.
TEST(TableHeader, RecordLayout) {
  const TRecordLayout l = ComputeRecordLayout(SampleHeader());
  EXPECT_EQ(l.fieldPositions, (std::vector<std::int32_t>{0, 4, 15}));
  EXPECT_EQ(l.recordSize, 35);
  EXPECT_EQ(l.autoIncField, 0);
  // The size is 0 in each of these, so it is the type that gets the field refused.
  for (const int unstorable : {0, 8, 12, 13, 22, 24, 26, 29, 32, 37, 200}) {
    TTableHeader h = SampleHeader();
    h.SetField(1, {"bad", static_cast<std::uint8_t>(unstorable), 0, false});
    try {
      ComputeRecordLayout(h);
      // Reached only when nothing was thrown; without it a type that is wrongly accepted would
      // pass the test unseen.
      ADD_FAILURE() << unstorable;
    } catch (const dataproc::EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "General error");
    }
  }
}

// Each case starts from a fresh SampleHeader and breaks it in one way; Problem must then return
// some text, whose wording is not checked. The block at 96000 starts inside the file but needs at
// least 4 + 1024 * 5 = 5124 bytes, which end past 100000.
TEST(TableHeader, ProblemsThatMakeAFileInvalid) {
  const std::int64_t size = 100000;
  const struct {
    const char* what;
    void (*damage)(TTableHeader&);
  } cases[] = {
      {"field count", [](TTableHeader& h) { h.SetFieldCount(97); }},
      {"negative field count", [](TTableHeader& h) { h.SetFieldCount(-1); }},
      {"index count", [](TTableHeader& h) { h.SetIndexCount(9); }},
      {"negative total", [](TTableHeader& h) { h.SetRecordTotal(-5); }},
      {"total beyond the file", [](TTableHeader& h) { h.SetRecordTotal(0x7fffffff); }},
      {"records without a block", [](TTableHeader& h) { h.SetRecordTotal(1); }},
      {"block in the fixed part",
       [](TTableHeader& h) { h.SetRecordTotal(1), h.SetFirstRecordTabBlock(100); }},
      {"block past the end",
       [](TTableHeader& h) { h.SetRecordTotal(1), h.SetFirstRecordTabBlock(96000); }},
      {"key field missing",
       [](TTableHeader& h) {
         // The sample has fields 0 to 2, so 3 is the first number that is missing.
         h.SetIndex(0, {"i", 0, {3}, 0, 0});
       }},
      {"negative key field",
       [](TTableHeader& h) {
         // The value is -2 because -1 would be read as the end of the key and never reach the
         // range check.
         h.SetIndex(0, {"i", 0, {-2}, 0, 0});
       }},
      {"index block past the end", [](TTableHeader& h) { h.SetIndexFirstBlock(0, 95000); }},
      {"head past the total",
       [](TTableHeader& h) {
         // The record total and both blocks are made valid first, so that the head is the only
         // fault: with one slot, slot 1 does not exist.
         h.SetRecordTotal(1), h.SetFirstRecordTabBlock(5000), h.SetIndexFirstBlock(0, 20000),
             h.SetIndexHead(0, 1);
       }},
      {"negative text size",
       [](TTableHeader& h) {
         h.SetField(1, {"w", ftString, -3, false});
       }},
  };
  // The undamaged header must pass, or the cases below would prove nothing about their damage.
  EXPECT_EQ(SampleHeader().Problem(size), "");
  for (const auto& c : cases) {
    TTableHeader h = SampleHeader();
    c.damage(h);
    EXPECT_NE(h.Problem(size), "") << c.what;
  }
}

// Slot 1 is the deleted one. In the first case the walk goes 3, 1, 0, 2 and lists 3, 0, 2. A loop
// ends the walk and keeps what was found, while a link outside the table voids the whole result;
// of the negative links only -1 is a proper end.
TEST(IndexChain, BoundedWalk) {
  const TRecordTabItems records = {{5000, 0}, {5100, 1}, {5200, 0}, {5300, 0}};
  const struct {
    const char* what;
    std::int32_t head;
    std::vector<std::int32_t> nexts;
    std::optional<std::vector<std::int32_t>> expected;
  } cases[] = {
      {"skips the deleted slot", 3, {2, 0, -1, 1}, std::vector<std::int32_t>{3, 0, 2}},
      {"empty chain", -1, {-1, -1, -1, -1}, std::vector<std::int32_t>{}},
      {"loops back to an earlier slot", 0, {2, 0, 0, -1}, std::vector<std::int32_t>{0, 2}},
      {"points to itself", 3, {-1, -1, -1, 3}, std::vector<std::int32_t>{3}},
      {"link past the total", 0, {7, -1, -1, -1}, std::nullopt},
      {"head past the total", 4, {-1, -1, -1, -1}, std::nullopt},
      {"negative link", 0, {-9, -1, -1, -1}, std::nullopt},
  };
  for (const auto& c : cases) {
    TIndexTabItems items;
    for (std::size_t s = 0; s < c.nexts.size(); ++s) {
      items.push_back({static_cast<std::int32_t>(s), c.nexts[s]});
    }
    EXPECT_EQ(WalkIndexChain(c.head, items, records), c.expected) << c.what;
  }
}

// The walk reads ahead along runs of consecutive slots; on long chains of
// runs broken at random, with loops back into a run, deleted slots and
// links that leave the table, it must give what a walk of one link at a
// time gives.
TEST(IndexChain, RunsWalkLikeSingleSteps) {
  // The plain walk that serves as the yardstick: it checks the range of a slot before looking it
  // up, then stops at one already seen.
  const auto stepwise = [](std::int32_t head, const TIndexTabItems& items,
                           const TRecordTabItems& records) {
    const auto total = static_cast<std::int32_t>(items.size());
    std::vector<bool> seen(items.size());
    std::vector<std::int32_t> order;
    std::int32_t slot = head;
    // After total steps the loop ends without looking at the last link, so a bad link behind a
    // complete walk goes unreported; WalkIndexChain has to agree on that too.
    for (std::int32_t steps = 0; slot != layout::kEndOfChain && steps < total; ++steps) {
      if (slot < 0 || slot >= total) return std::optional<std::vector<std::int32_t>>{};
      if (seen[static_cast<std::size_t>(slot)]) break;
      seen[static_cast<std::size_t>(slot)] = true;
      if (records[static_cast<std::size_t>(slot)].Live()) order.push_back(slot);
      slot = items[static_cast<std::size_t>(slot)].next;
    }
    return std::optional<std::vector<std::int32_t>>{order};
  };
  // The fixed seed gives the same chains on every run, so the round number in a failure message is
  // enough to find the chain again.
  std::mt19937 random(18);
  for (int round = 0; round < 300; ++round) {
    // Up to 3000 slots lets runs span many of the 64-bit words in which the walk marks slots, and
    // end in the middle of one.
    const auto total = static_cast<std::int32_t>(1 + random() % 3000);
    // From 1, where every link is drawn anew, to 40, where runs last about 40 slots.
    const int breakEvery = 1 + static_cast<int>(random() % 40);
    TIndexTabItems items;
    TRecordTabItems records;
    for (std::int32_t s = 0; s < total; ++s) {
      std::int32_t next = s + 1 < total ? s + 1 : layout::kEndOfChain;
      if (static_cast<int>(random() % static_cast<unsigned>(breakEvery)) == 0) {
        // Of the broken links about one in eight ends the chain, one in eight points to one of the
        // three slots just past the table, and the rest jump to a random slot, often back into a
        // run.
        switch (random() % 8) {
          case 0:
            next = layout::kEndOfChain;
            break;
          case 1:
            next = total + static_cast<std::int32_t>(random() % 3);
            break;  // damaged
          default:
            next = static_cast<std::int32_t>(random() % static_cast<unsigned>(total));
        }
      }
      items.push_back({s, next});
      records.push_back({5000 + s, static_cast<std::uint8_t>(random() % 9 == 0)});
    }
    const auto head = static_cast<std::int32_t>(random() % static_cast<unsigned>(total));
    ASSERT_EQ(WalkIndexChain(head, items, records), stepwise(head, items, records))
        << "round " << round;
  }
}

// A block holds 1024 items behind 4 leading bytes; record items take 5 bytes and index items 8.
// Slot 1023 is the last of the first block, 1024 the first of the second, and 1025 lies one item
// further in.
TEST(TabItems, SlotArithmeticAcrossBlocks) {
  const TIntegerAry blocks = {10000, 30000};
  EXPECT_EQ(RecordTabItemOffset(blocks, 0), 10004);
  EXPECT_EQ(RecordTabItemOffset(blocks, 1023), 10004 + 1023 * 5);
  EXPECT_EQ(RecordTabItemOffset(blocks, 1024), 30004);
  EXPECT_EQ(IndexTabItemOffset(blocks, 1025), 30004 + 8);
}

}  // namespace
}  // namespace talcdb
