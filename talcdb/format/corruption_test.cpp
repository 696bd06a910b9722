// Damaged files: bytes changed at offsets from FORMAT.md and files cut short
// at every length. The reader either reads a file completely or refuses it
// with the invalid-database message; it never reads out of bounds, loops or
// crashes.
#include <gtest/gtest.h>

#include <cstring>

#include "talcdb/format/bytes.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/format/messages.h"
#include "talcdb/format/record_layout.h"
#include "talcdb/format/test_files.h"
#include "talcdb/format/test_tables.h"

namespace talcdb {
namespace {

using namespace layout;
using testing::DatabaseErrorOf;

// Everything a table storage reads when it loads every table and reads every
// field of every live record.
void ReadEverything(const std::string& name, TTalcDBMediumType medium) {
  TTalcDBFileIO io;
  io.Open(name, medium, true, false);
  std::vector<std::string> names;
  io.GetTableNames(names);
  for (int t = 0; t < static_cast<int>(names.size()); ++t) {
    TTableHeader header;
    io.ReadTableHeader(t, header);
    TRecordTabItems records;
    TIntegerAry blocks;
    io.LoadRecordTab(header, records, blocks);
    for (int i = 0; i < header.IndexCount(); ++i) {
      TIntegerAry indexBlocks;
      TIndexTabItems items;
      io.LoadIndexTab(header, i, indexBlocks, items);
      if (header.IndexFirstBlock(i) != 0 && !WalkIndexChain(header.IndexHead(i), items, records)) {
        RaiseInvalidDatabase(io.FileName());
      }
    }
    const TRecordLayout layout = ComputeRecordLayout(header);
    dataproc::TMemoryStream value;
    for (std::int32_t slot = 0; slot < header.RecordTotal(); ++slot) {
      if (!records[slot].Live()) continue;
      for (int f = 0; f < header.FieldCount(); ++f) {
        const TFieldEntry field = header.Field(f);
        const bool blob = IsBlobType(field.type);
        io.ReadFieldOfRecord(value, RecordTabItemOffset(blocks, slot), false, false, blob,
                             static_cast<std::int32_t>(StoredWidth(field.type, field.size)),
                             layout.fieldPositions[f]);
      }
    }
  }
}

class CorruptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("small.tdb");
    CreateDatabaseFile(path_, testing::SmallDesign());
    TTalcDBFileIO io;
    io.Open(path_, mtDisk, false, false);
    testing::FillSmallDatabase(io);
    io.Close();
    image_ = testing::ReadFileBytes(path_);
  }

  // Reads a changed copy of the file; the error message, or "" when read.
  std::string ReadChanged(const std::function<void(std::vector<std::uint8_t>&)>& change) {
    std::vector<std::uint8_t> bytes = image_;
    change(bytes);
    testing::WriteFileBytes(path_, bytes);
    return DatabaseErrorOf([&] { ReadEverything(path_, mtDisk); });
  }
  std::string Invalid() const { return "Database file '" + path_ + "' is a invalid TalcDB"; }

  testing::TScratchDir dir_;
  std::string path_;
  std::vector<std::uint8_t> image_;
};

// Offsets of the small database, from the layout: table "table" has its
// header at 3821 and its record-tab block right after the second header.
constexpr int kTable0 = kFixedPartSize;
constexpr int kTable1 = kFixedPartSize + kTableHeaderSize;
constexpr int kBlock0 = kTable1 + kTableHeaderSize;
constexpr int kRecord0 = kBlock0 + kRecordTabBlockSize;
constexpr int kLocator0 = kRecord0 + 129;

TEST_F(CorruptionTest, TheUndamagedFileReads) {
  EXPECT_EQ(ReadChanged([](auto&) {}), "");
  EXPECT_EQ(GetInt32(&image_[kTable0 + kTblFirstRecordTabBlock]), kBlock0);
  EXPECT_EQ(GetInt32(&image_[kBlock0 + kTabItems]), kRecord0);
}

TEST_F(CorruptionTest, ChangedBytesAreRefused) {
  const auto put = [](int offset, std::int32_t value) {
    return [=](std::vector<std::uint8_t>& b) { PutInt32(&b[offset], value); };
  };
  const auto index0 = kTable0 + kTblIndexes;
  const auto indexBlock = GetInt32(&image_[index0 + kIdxFirstBlock]);
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    std::string message;
  } cases[] = {
      {"signature", [](auto& b) { b[3] = 'X'; }, Invalid()},
      {"table count", put(kDirectoryOffset, 300), Invalid()},
      {"table header offset", put(kDirectoryOffset + 8 + 4, 0x7ffff000), Invalid()},
      {"table header inside the fixed part", put(kDirectoryOffset + 8, 12), Invalid()},
      {"field count", put(kTable0 + kTblFieldCount, 97), Invalid()},
      {"index count", put(kTable0 + kTblIndexCount, 9), Invalid()},
      {"record total", put(kTable0 + kTblRecordTotal, 1 << 30), Invalid()},
      {"record total past the tab", put(kTable0 + kTblRecordTotal, 1025), Invalid()},
      {"first record-tab block", put(kTable0 + kTblFirstRecordTabBlock, 5), Invalid()},
      {"record data offset", put(kBlock0 + kTabItems, 0x7fff0000), Invalid()},
      {"record data in the header", put(kBlock0 + kTabItems + 5, 100), Invalid()},
      {"key field number", put(index0 + kIdxKeyFields, 5), Invalid()},
      {"index head", put(index0 + kIdxHead, 77), Invalid()},
      {"index-tab block", put(index0 + kIdxFirstBlock, image_.size() - 10), Invalid()},
      {"index chain link", put(indexBlock + kTabItems + 4, 3), Invalid()},
      {"blob offset", put(kLocator0 + kLocOffset, 10), Invalid()},
      {"blob size", put(kLocator0 + kLocStoredSize, 1 << 24),
       "Database file '" + path_ + "' is damaged: the blob whose locator is at offset " +
           std::to_string(kLocator0) +
           " is 16777216 bytes long by its locator, more than the 64 bytes of its area; it is "
           "not read"},
      {"negative blob size", put(kLocator0 + kLocStoredSize, -4), Invalid()},
      {"negative text size", put(kTable0 + kTblFields + kFldSize, -1), Invalid()},
      {"field type", [](auto& b) { b[kTable0 + kTblFields + kFldType] = 8; }, "General error"},
      // A chain that loops back is walked to its loop and read.
      {"index chain loop", put(indexBlock + kTabItems + 4, 1), ""},
      // A deleted record's offset is never read.
      {"deleted record's offset", put(kBlock0 + kTabItems + 2 * 5, -7), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadChanged(c.change), c.message) << c.what;
}

TEST_F(CorruptionTest, FilesCutShortAreReadOrRefused) {
  for (std::size_t length = 0; length <= image_.size(); ++length) {
    dataproc::TMemoryStream stream;
    stream.Write(image_.data(), static_cast<std::int64_t>(length));
    const std::uint32_t handle = RegisterMemoryDatabase(&stream);
    const std::string name = MemoryDatabaseName(handle);
    const std::string error = DatabaseErrorOf([&] { ReadEverything(name, mtMemory); });
    UnregisterMemoryDatabase(handle);
    // Only the padding of the last blob area may go missing unnoticed.
    if (length < image_.size() - 64) {
      ASSERT_EQ(error, "Database file '" + name + "' is a invalid TalcDB") << length;
    } else {
      ASSERT_TRUE(error.empty() || error.find("invalid TalcDB") != std::string::npos) << length;
    }
  }
}

}  // namespace
}  // namespace talcdb
