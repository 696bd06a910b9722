// Opening databases on disk and in memory, sharing, flushing, passwords and
// the read paths through the compression and encryption pipelines.
#include "talcdb/format/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "dataproc/data_pipeline.h"
#include "dataproc/encrypt.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/format/test_files.h"
#include "talcdb/format/test_tables.h"

namespace talcdb {
namespace {

using testing::DatabaseErrorOf;
using testing::TScratchDir;

// Runs the file object against real files in a scratch directory: a test has Make build a
// database, may change its bytes or open several objects on it, and then compares error texts,
// headers or raw bytes. Tests of sharing and caching set two objects on one path, and there the
// order of Lock, read, write and Unlock decides what each object may see. The memory tests further
// down need no directory and hand a registered stream to the same class instead.
class FileIOTest : public ::testing::Test {
 protected:
  // Gives back the path and no open object, so that a test can damage the bytes first or choose
  // its own open mode.
  std::string Make(const TDatabaseDesign& design = testing::SmallDesign(),
                   const char* name = "db.tdb") {
    const std::string path = dir_.File(name);
    CreateDatabaseFile(path, design);
    return path;
  }
  TScratchDir dir_;
};

TEST_F(FileIOTest, RefusesFilesThatAreNotDatabases) {
  const std::string good = Make();
  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(good);
  // Each case changes a fresh copy of the good bytes, so damage does not add up from case to case.
  // The result is the error text of the open, empty when it succeeds.
  const auto with = [&](const std::function<void(std::vector<std::uint8_t>&)>& change) {
    std::vector<std::uint8_t> b = bytes;
    change(b);
    const std::string path = dir_.File("damaged.tdb");
    testing::WriteFileBytes(path, b);
    return DatabaseErrorOf([&] { TTalcDBFileIO().Open(path, mtDisk, false, false); });
  };
  const std::string invalid =
      "Database file '" + dir_.File("damaged.tdb") + "' is a invalid TalcDB";
  const auto version = [](const char* text) {
    return [text](std::vector<std::uint8_t>& b) {
      // Clears all five bytes of the version text after the seven of the signature, so a shorter
      // text such as "2.1" keeps no digit of the old one.
      std::memset(b.data() + 7, 0, 5);
      std::memcpy(b.data() + 7, text, std::strlen(text));
    };
  };
  // An empty message means that the file must open. Count 257 needs two bytes, 1 + 1 * 256, and
  // the negative count sets the sign bit in the fourth byte.
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    std::string message;
  } cases[] = {
      {"empty file", [](auto& b) { b.clear(); }, invalid},
      {"shorter than the header", [](auto& b) { b.resize(11); }, invalid},
      {"signature", [](auto& b) { b[0] = 't'; }, invalid},
      {"signature without its zero", [](auto& b) { b[6] = 'X'; }, invalid},
      {"version 1.00", version("1.00"), "Version 1.00 is not compatible"},
      {"version 2.00", version("2.00"), "Version of database file is too High"},
      {"version 2.1", version("2.1"), "Version of database file is too High"},
      {"version 1.5", version("1.5"), ""},
      {"no directory", [](auto& b) { b.resize(layout::kDirectoryOffset + 100); }, invalid},
      {"table count 257", [](auto& b) { b[layout::kDirectoryOffset + 1] = 1, b[2789] = 1; },
       invalid},
      {"negative table count", [](auto& b) { b[layout::kDirectoryOffset + 3] = 0x80; }, invalid},
      {"header offset past the end", [](auto& b) { b[layout::kDirectoryOffset + 10] = 0x10; },
       invalid},
      {"unknown compression module",
       [](auto& b) {
         b[layout::kOptionsOffset] = 1;
         // Five bytes are the four letters and their closing zero, which keeps the rest of an
         // older name from being read along.
         std::memcpy(b.data() + layout::kOptionsOffset + 2, "NOPE", 5);
       },
       "Compression algorithm module 'NOPE' not found"},
      {"unknown encryption module",
       [](auto& b) {
         b[layout::kOptionsOffset + 35] = 1;
         // The encryption half has the same shape as the compression half, 35 bytes further on:
         // flag first, name two bytes after it.
         std::memcpy(b.data() + layout::kOptionsOffset + 37, "Rot13", 6);
       },
       "Encryption algorithm module 'Rot13' not found"},
  };
  for (const auto& c : cases) EXPECT_EQ(with(c.change), c.message) << c.what;
  // A file that does not exist is told apart from one that is damaged.
  EXPECT_EQ(
      DatabaseErrorOf([&] { TTalcDBFileIO().Open(dir_.File("none.tdb"), mtDisk, false, false); }),
      "Cannot open file " + dir_.File("none.tdb"));
}

// The signature and version are still good here, so the open fails only after the file has been
// opened and partly read, and that state must be undone.
TEST_F(FileIOTest, AFailedOpenLeavesTheObjectClosed) {
  const std::string path = Make();
  std::vector<std::uint8_t> b = testing::ReadFileBytes(path);
  b[layout::kOptionsOffset] = 1;  // compressed by a module with no name
  testing::WriteFileBytes(path, b);
  TTalcDBFileIO io;
  EXPECT_NE(DatabaseErrorOf([&] { io.Open(path, mtDisk, false, false); }), "");
  EXPECT_FALSE(io.IsOpen());
  // A closed object refuses a password, while an open database without encryption accepts any.
  EXPECT_FALSE(io.CheckPassword("x"));
}

TEST_F(FileIOTest, ListsTablesInDirectoryOrder) {
  TTalcDBFileIO io;
  io.Open(Make(), mtDisk, false, false);
  // The old entry shows that the list is replaced and not appended to.
  std::vector<std::string> names = {"stale"};
  io.GetTableNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"table", "notes"}));
  EXPECT_TRUE(io.CheckPassword("anything"));  // a plain database takes every password
}

TEST_F(FileIOTest, ReadOnlyAttributeOpensForReading) {
  const std::string path = Make();
  chmod(path.c_str(), 0444);
  TTalcDBFileIO io;
  // The caller asks for write access, yet the open succeeds and falls back to reading;
  // FileReadOnly is how the caller learns of it.
  io.Open(path, mtDisk, /*readOnly=*/false, false);
  EXPECT_TRUE(io.FileReadOnly());
  const std::uint8_t byte = 0;
  // WriteInTransaction tests Writable before it begins a journal, so a refused write leaves
  // nothing beside the file.
  EXPECT_THROW(io.WriteAt(&byte, layout::kFixedPartSize, 1), dataproc::EStreamError);
  TTableHeader header;
  io.ReadTableHeader(0, header);
  EXPECT_EQ(header.Name(), "table");
}

TEST_F(FileIOTest, ExclusiveOpenersRefuseEachOther) {
  const std::string path = Make();
  const std::string refused = "Cannot open file \"" + path +
                              "\". The process cannot access the file because it is being "
                              "used by another process.";
  // Only two shared openers get along. One exclusive opener on either side is enough for a
  // refusal, even when the shared one came first.
  const struct {
    bool firstExclusive, secondExclusive;
    bool secondOpens;
  } cases[] = {
      {false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  for (const auto& c : cases) {
    // Declared inside the loop, so both are closed before the next case opens the same path.
    TTalcDBFileIO first, second;
    first.Open(path, mtDisk, false, c.firstExclusive);
    const std::string error =
        DatabaseErrorOf([&] { second.Open(path, mtDisk, false, c.secondExclusive); });
    EXPECT_EQ(error, c.secondOpens ? "" : refused) << c.firstExclusive << c.secondExclusive;
    EXPECT_EQ(second.IsOpen(), c.secondOpens);
  }
  TTalcDBFileIO again;  // the closed openers left nothing behind
  // Opened exclusively because a leftover opener of either kind would make this fail.
  again.Open(path, mtDisk, false, true);
  EXPECT_TRUE(again.IsOpen());
}

TEST_F(FileIOTest, FlushedUntilTheFirstWrite) {
  TTalcDBFileIO io;
  io.Open(Make(), mtDisk, false, false);
  EXPECT_TRUE(io.IsFlushed());
  TTableHeader header;
  // Reading must not count as an unflushed change.
  io.ReadTableHeader(1, header);
  EXPECT_TRUE(io.IsFlushed());
  // Under the lock the writes wait for the commit; outside it each write
  // commits, synced, at once.
  io.Lock();
  io.WriteTableHeader(1, header);
  // A second write of the same header before the commit must work as well: within a transaction, a
  // page already held is changed in memory and its old bytes are not journaled again.
  io.WriteTableHeader(1, header);
  EXPECT_FALSE(io.IsFlushed());
  // Ends the outermost lock, which commits the writes.
  io.Unlock();
  EXPECT_TRUE(io.IsFlushed());
  io.WriteTableHeader(1, header);
  EXPECT_TRUE(io.IsFlushed());
}

// Each opener caches what it read; taking the lock shows it what another
// opener wrote in between.
TEST_F(FileIOTest, TakingTheLockSeesOtherOpenersWrites) {
  const std::string path = Make();
  TTalcDBFileIO reader, writer;
  reader.Open(path, mtDisk, false, false);
  writer.Open(path, mtDisk, false, false);
  TTableHeader header;
  // Fills the reader's cache, so that the rounds below would show an outdated header if the lock
  // did not drop it.
  reader.ReadTableHeader(1, header);
  ASSERT_EQ(header.RecordTotal(), 0);
  const std::int64_t size = reader.FileSize();
  for (int round = 1; round <= 3; ++round) {
    writer.Lock();
    TTableHeader changed;
    // Read under the lock, so that the change builds on the current header.
    writer.ReadTableHeader(1, changed);
    changed.SetAutoIncCounter(round);
    writer.WriteTableHeader(1, changed);
    writer.WriteZeros(writer.FileSize(), writer.FileSize() + 100);  // the file grows too
    writer.Unlock();
    // Without the lock the reader could go on answering from its cache.
    reader.Lock();
    reader.ReadTableHeader(1, header);
    EXPECT_EQ(header.AutoIncCounter(), round);
    // Each round adds 100 bytes, so after the third the size is 300 above the start. The cached
    // size must be renewed as well as the header.
    EXPECT_EQ(reader.FileSize(), size + 100 * round);
    reader.Unlock();
  }
}

// A write that changes neither the size nor the last-write time (clocks
// that tick coarser than writes come) is still seen: every writer bumps the
// change counter in the options block before its first write.
TEST_F(FileIOTest, TheChangeCounterTellsWritesApartThatTheStampCannot) {
  const std::string path = Make();
  TTalcDBFileIO reader, writer;
  reader.Open(path, mtDisk, false, false);
  writer.Open(path, mtDisk, false, false);
  EXPECT_EQ(reader.ChangeCount(), -1);  // a new file has none yet
  TTableHeader header;
  // Released again at once after the read, since the writer needs the lock in the rounds below.
  reader.Lock();
  reader.ReadTableHeader(1, header);  // now cached
  reader.Unlock();
  // Kept as a starting value, because only the growth matters and not the number itself.
  const std::uint64_t seen = reader.ForeignChanges();
  for (int round = 1; round <= 2; ++round) {
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    writer.Lock();
    TTableHeader changed;
    writer.ReadTableHeader(1, changed);
    changed.SetAutoIncCounter(round);
    writer.WriteTableHeader(1, changed);
    writer.Unlock();
    // The same size, and the time put back as it was.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Restores the access and modification times, in that order, so that only the counter can give
    // the write away.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // One locked transaction adds one, and the first goes from -1 to 1, not to 0.
    EXPECT_EQ(writer.ChangeCount(), round);
    reader.Lock();
    reader.ReadTableHeader(1, header);
    EXPECT_EQ(header.AutoIncCounter(), round);
    // One foreign transaction counts once, however many bytes it changed.
    EXPECT_EQ(reader.ForeignChanges(), seen + static_cast<std::uint64_t>(round));
    reader.Unlock();
  }
  // Signature and counter, where older programs never look.
  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
  // The length is given because the eighth byte is a zero, at which a plain C string would end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 2773, 8),
            std::string("TalcSeq\0", 8));
  // The lowest byte of the counter follows the eight signature bytes and holds 2 after two rounds.
  EXPECT_EQ(bytes[2773 + 8], 2);
  // Reading alone writes nothing: the counter stays.
  reader.Lock();
  reader.ReadTableHeader(1, header);
  reader.Unlock();
  // The whole file is compared, so a bump of the counter or any other write by the reader would
  // show.
  EXPECT_EQ(testing::ReadFileBytes(path), bytes);
}

TEST(MemoryDatabase, NamesAndRegistry) {
  dataproc::TMemoryStream stream;
  const std::vector<std::uint8_t> image = BuildDatabaseImage(testing::SmallDesign());
  stream.Write(image.data(), static_cast<std::int64_t>(image.size()));
  // The registry is given the address of the stream, which remains the test's own and must outlive
  // the registration.
  const std::uint32_t handle = RegisterMemoryDatabase(&stream);
  const std::string name = MemoryDatabaseName(handle);
  ASSERT_EQ(name[0], ':');
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));

  // In order: no digits, a letter that is not hexadecimal, no colon, a space, a value of 33 bits,
  // and a well-formed handle that nobody registered.
  for (const std::string& bad :
       {std::string(":"), std::string(":G1"), std::string("12"), std::string(": 1"),
        std::string(":1FFFFFFFF"), MemoryDatabaseName(handle + 1000)}) {
    TTalcDBFileIO io;
    EXPECT_EQ(DatabaseErrorOf([&] { io.Open(bad, mtMemory, false, false); }),
              "Invalid database name '" + bad + "'");
    EXPECT_FALSE(io.IsOpen());
  }
  // The handle is read as a number, so lower case and a leading zero name the same database.
  for (const std::string& good : {name, lower, ":0" + name.substr(1)}) {
    TTalcDBFileIO io;
    io.Open(good, mtMemory, false, false);
    io.Lock();  // nothing to lock in memory
    // Locked twice and unlocked once, so Close has to cope with a lock that is still counted.
    io.Lock();
    io.Unlock();
    EXPECT_TRUE(io.IsFlushed());
    std::vector<std::string> names;
    io.GetTableNames(names);
    EXPECT_EQ(names.size(), 2u) << good;
    io.Close();
  }
  EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(image.size()));  // closing kept it
  UnregisterMemoryDatabase(handle);
  EXPECT_EQ(FindMemoryDatabase(name), nullptr);
}

// Records with a text field and a memo, read back through each pipeline.
TEST_F(FileIOTest, ReadsFieldsThroughThePipelines) {
  const struct {
    bool compressed, encrypted;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    TDatabaseDesign design = testing::SmallDesign();
    design.options.SetCompression(c.compressed, "ZLIB");
    design.options.SetEncryption(c.encrypted, "Blowfish", dataproc::chCBC);
    design.options.SetPasswordCheck(dataproc::PasswordCheckText("secret"));
    // Gives each combination its own file: p, pc, pe and pce.
    const std::string name =
        std::string("p") + (c.compressed ? "c" : "") + (c.encrypted ? "e" : "");
    const std::string path = Make(design, (name + ".tdb").c_str());
    TTalcDBFileIO io;
    io.Open(path, mtDisk, false, false);
    // With encryption the check minds the case of letters; without it the wrong password passes
    // too, although a check text is stored.
    EXPECT_EQ(io.CheckPassword("Secret"), !c.encrypted);
    ASSERT_TRUE(io.CheckPassword("secret"));
    // 1011 bytes, far more than the 20 that the record keeps for the memo.
    const std::string memo = std::string(1000, 'x') + "\r\nlast line";
    std::vector<testing::TTestRecord> records(2);
    // A record image is the text field in bytes 0 to 128, then the 20 bytes of the memo's locator.
    for (auto& r : records) r.image.assign(129 + 20, 0);
    std::memcpy(records[0].image.data(), "apple", 5);
    records[0].blobs = {memo};
    std::memcpy(records[1].image.data(), "pear", 4);
    records[1].blobs = {""};
    // Encodes the text field in place. The locator behind it is left out, and the text is never
    // compressed, which is why its read below passes false for compression.
    for (auto& r : records) io.EncodeValue(r.image.data(), r.image.data(), c.encrypted, 129);
    testing::WriteTableContents(io, 0, records, {{1, 0}}, c.compressed, c.encrypted);

    TTableHeader header;
    io.ReadTableHeader(0, header);
    TRecordTabItems items;
    TIntegerAry blocks;
    io.LoadRecordTab(header, items, blocks);
    ASSERT_EQ(items.size(), 2u);
    dataproc::TMemoryStream value;
    io.ReadFieldOfRecord(value, RecordTabItemOffset(blocks, 0), false, c.encrypted, false, 129, 0);
    // The field comes back at full width: 5 letters and 124 zeros make 129.
    EXPECT_EQ(value.ToString(), "apple" + std::string(124, '\0')) << name;
    io.ReadFieldOfRecord(value, RecordTabItemOffset(blocks, 0), c.compressed, c.encrypted, true, 20,
                         129);
    EXPECT_EQ(value.ToString(), memo) << name;
    // The stream still holds the long memo from the read before, so an empty result also proves
    // that a read replaces the old content.
    io.ReadFieldOfRecord(value, RecordTabItemOffset(blocks, 1), c.compressed, c.encrypted, true, 20,
                         129);
    EXPECT_EQ(value.ToString(), "") << name;
  }
}

// A width or stored size that a damaged file gives is checked against the
// file before any buffer of that size is made.
TEST_F(FileIOTest, FieldsLargerThanTheFileAreRefusedBeforeTheyAreRead) {
  using layout::kBlobLocatorSize;
  using layout::kFixedPartSize;
  const std::string path = Make();
  TTalcDBFileIO io;
  io.Open(path, mtDisk, false, false);
  // Kept as a fixed offset, since the writes below make the file longer.
  const std::int64_t end = io.FileSize();
  std::uint8_t locator[kBlobLocatorSize] = {};
  const std::string invalid = "Database file '" + path + "' is a invalid TalcDB";
  dataproc::TMemoryStream value;
  EXPECT_EQ(DatabaseErrorOf(
                [&] { io.ReadFieldAt(value, kFixedPartSize, false, false, false, INT32_MAX); }),
            invalid);
  // A stored size past the end of the file, within its area's claimed
  // capacity and past it.
  PutBlobLocator(locator,
                 {static_cast<std::int32_t>(kFixedPartSize), INT32_MAX - 4096, INT32_MAX - 64});
  // Appending the locator makes it readable itself, so only the blob that it points to can be
  // refused. The size is below the capacity here, which leaves the end of the file as the limit
  // that is broken.
  io.WriteAt(locator, end, kBlobLocatorSize);
  EXPECT_EQ(
      DatabaseErrorOf([&] { io.ReadFieldAt(value, end, false, false, true, kBlobLocatorSize); }),
      invalid);
  PutBlobLocator(locator, {static_cast<std::int32_t>(kFixedPartSize), INT32_MAX - 4096, 64});
  // Overwrites the same locator. The size, 2147483647 - 4096 = 2147479551, now exceeds the
  // capacity of 64, and this gets the more exact message.
  io.WriteAt(locator, end, kBlobLocatorSize);
  EXPECT_EQ(
      DatabaseErrorOf([&] { io.ReadFieldAt(value, end, false, false, true, kBlobLocatorSize); }),
      "Database file '" + path + "' is damaged: the blob whose locator is at offset " +
          std::to_string(end) + " is 2147479551 bytes long by its locator, more than the 64 " +
          "bytes of its area; it is not read");
  // None of the refused reads may leave partial data behind.
  EXPECT_EQ(value.Size(), 0);
}

// A medium that changes one byte of every write that reaches a given range,
// as a failing disk would.
class TFlakyStream : public dataproc::TMemoryStream {
 public:
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    // Taken before the write, which moves the position.
    const std::int64_t at = Position();
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(buffer),
                                   static_cast<const std::uint8_t*>(buffer) + count);
    // The order of the tests matters: a flip is used up only by a write that starts at the range.
    // A start of zero means not armed, so loading the image passes untouched.
    if (from > 0 && at == from && count > 0 && flips-- > 0) {
      // Inverting all bits makes the byte differ whatever it was.
      copy[0] ^= 0xFF;
      ++damaged;
    }
    return dataproc::TMemoryStream::Write(copy.data(), count);
  }
  std::int64_t from = 0;
  int flips = 0;
  int damaged = 0;
};

TEST(BlobVerification, RewritesThenGivesUp) {
  // One flip spoils the first attempt only; one fewer than the limit leaves just the last attempt
  // good; 1000 outlasts them all.
  const struct {
    int flips;
    bool written;
  } cases[] = {{0, true}, {1, true}, {kBlobWriteAttempts - 1, true}, {1000, false}};
  for (const auto& c : cases) {
    TDatabaseDesign design = testing::SmallDesign();
    design.options.SetVerifyBlobs(true);
    TFlakyStream stream;
    const std::vector<std::uint8_t> image = BuildDatabaseImage(design);
    stream.Write(image.data(), static_cast<std::int64_t>(image.size()));
    const std::string name = MemoryDatabaseName(RegisterMemoryDatabase(&stream));
    TTalcDBFileIO io;
    io.Open(name, mtMemory, false, false);
    dataproc::TMemoryStream plain, stored;
    plain.Write("some synonyms", 13);
    io.EncodeBlob(plain, stored, false, false);
    const TBlobPlacement place = PlaceNewBlob(io.FileSize(), 13);
    // Armed only now, when the image is loaded and the place of the blob is known, so that the
    // damage hits the blob's data.
    stream.from = place.locator.offset;
    stream.flips = c.flips;
    const std::string error =
        DatabaseErrorOf([&] { io.WriteBlobData(place, stored, plain, false, false); });
    if (c.written) {
      EXPECT_EQ(error, "");
      dataproc::TMemoryStream back;
      // Makes room first, because the read below writes straight into the stream's memory.
      back.SetSize(13);
      io.ReadAt(back.Memory(), place.locator.offset, 13);
      EXPECT_EQ(back.ToString(), "some synonyms");
    } else {
      EXPECT_EQ(error, "Blob data of database file '" + name + "' cannot be verified");
      // One damaged write for each attempt shows that it gave up at the limit, neither sooner nor
      // later.
      EXPECT_EQ(stream.damaged, kBlobWriteAttempts);
    }
    // The handle is the hexadecimal number after the colon. It is removed before the stream goes
    // out of scope, or the registry would keep a dangling address.
    UnregisterMemoryDatabase(std::stoul(name.substr(1), nullptr, 16));
  }
}

}  // namespace
}  // namespace talcdb
