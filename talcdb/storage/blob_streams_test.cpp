/*
 * Checks lazily loaded record blobs, the stream a caller opens over one, and the definition
 * collections. The first group writes a record to an in-memory database and reads it back, so that
 * the blob's bytes are fetched only on demand. The second needs no database: a stub host hands out
 * one record stream and counts the notifications it gets.
 */
#include <gtest/gtest.h>

#include "talcdb/storage/definitions.h"
#include "talcdb/storage/optim_blob_stream.h"
#include "talcdb/storage/table_fixture.h"
#include "talcdb/storage/talc_blob_stream.h"

namespace talcdb {
namespace {

using testing::TMemoryDatabase;
using testing::TTestRecord;

const std::vector<TFieldEntry> kFields = {{"memo", ftMemo, 0, false}};

std::string Contents(dataproc::TMemoryStream& s) { return s.ToString(); }

TEST(OptimBlobStream, LoadsOnFirstUseOnly) {
  TMemoryDatabase db(testing::NewDatabaseBytes({{"table", kFields, {}}}));
  TTestRecord w(kFields);
  w.SetBlob(0, "stored memo");
  db.Table().AppendRecord(w.Buffers(), false);

  TTestRecord r(kFields);
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 0);
  TOptimBlobStream& blob = r.Blob(0);
  // The order of these checks matters: Size loads the 11 bytes of "stored memo", so the unloaded
  // state has to be looked at first.
  EXPECT_FALSE(blob.Loaded());
  EXPECT_EQ(blob.Bytes().size(), 0u);  // direct memory access does not load
  EXPECT_EQ(blob.Size(), 11);          // asking the size does
  EXPECT_TRUE(blob.Loaded());
  EXPECT_EQ(Contents(blob), "stored memo");

  // Changed before it was loaded: never loaded afterwards.
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 0);
  blob.SetPosition(0);  // a seek loads
  EXPECT_TRUE(blob.Loaded());
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 0);
  // Nothing asks for the size or seeks before the change, so the stored 11 bytes must not come
  // back: the size is 3.
  blob.Clear();
  blob.Write("new", 3);
  EXPECT_EQ(blob.Size(), 3);
  EXPECT_EQ(Contents(blob), "new");
}

TEST(OptimBlobStream, NothingToLoadWithoutLocator) {
  TOptimBlobStream blob;  // no file at all: a load would crash
  blob.Write("abc", 3);
  // The source is set after the write, yet its locator of 0 leaves nothing to fetch and the three
  // bytes stay.
  blob.SetSource(0, true, true);
  EXPECT_EQ(blob.Size(), 3);
  char out[3];
  blob.SetPosition(0);
  EXPECT_EQ(blob.Read(out, 3), 3);
  EXPECT_EQ(std::string(out, 3), "abc");
}

// Stub host: field 1 gets the record stream while active is set, and any other request gets null.
// The counters ignore the field number, so they are totals over the whole test.
class THost : public TBlobRecordHost {
 public:
  TOptimBlobStream* ActiveBlobStream(int fieldNo) override {
    return active && fieldNo == 1 ? &record : nullptr;
  }
  void MarkFieldModified(int) override { ++modified; }
  void FieldDataChanged(int) override { ++changed; }
  TOptimBlobStream record;
  bool active = true;
  int modified = 0;
  int changed = 0;
};

TEST(TalcBlobStream, ModesAndWriteBack) {
  THost host;
  host.record.Write("original", 8);
  {
    // Each stream has its own block and is gone before the next mode opens the same record stream.
    TTalcBlobStream read(host, 1, bmRead);
    EXPECT_EQ(Contents(read), "original");
    EXPECT_EQ(read.Position(), 0);
    read.Write("X", 1);  // read mode: the record is not touched
    EXPECT_EQ(Contents(host.record), "original");
    EXPECT_FALSE(read.Modified());
  }
  {
    TTalcBlobStream write(host, 1, bmWrite);
    EXPECT_EQ(Contents(host.record), "");  // emptied at once
    EXPECT_TRUE(write.Modified());
    EXPECT_EQ(host.modified, 1);
    write.Write("ab", 2);
    write.Write("cd", 2);
    EXPECT_EQ(Contents(host.record), "abcd");
    EXPECT_EQ(write.Position(), 4);
    // Two writes, two reports; emptying the field on opening is counted under modified instead.
    EXPECT_EQ(host.changed, 2);
  }
  {
    TTalcBlobStream both(host, 1, bmReadWrite);
    // Read-write mode keeps "abcd", and starting from the end makes the write append to it.
    both.Seek(0, dataproc::TSeekOrigin::soEnd);
    both.Write("e", 1);
    EXPECT_EQ(Contents(host.record), "abcde");
  }
  host.active = false;
  // Without a record stream from the host, written bytes stay in this stream alone.
  TTalcBlobStream none(host, 1, bmReadWrite);
  none.Write("zz", 2);
  EXPECT_EQ(Contents(none), "zz");
  EXPECT_EQ(Contents(host.record), "abcde");
}

TEST(Definitions, NamesAndAssign) {
  TTalcFieldDefs fields;
  TTalcFieldDef& unnamed = fields.Add();
  EXPECT_EQ(unnamed.Name, "TalcF1");
  fields.Add("Word").FieldType = ftString;
  fields.Add("word").FieldType = ftMemo;
  EXPECT_EQ(fields.Count(), 3);  // duplicates are kept
  // "Word" and "word" sit at 1 and 2; the search runs from the front, so the second is reachable
  // only by position.
  EXPECT_EQ(fields.IndexOf("WORD"), 1);
  EXPECT_EQ(fields.IndexOf("words"), -1);
  TTalcIndexDefs indexes;
  EXPECT_EQ(indexes.Add().Name, "TalcI1");
  TTalcIndexDef& second = indexes.Add("x");
  second.Options = tiUnique | tiDescending;
  second.FieldIndexes = {2, 0};
  TTalcIndexDef copy;
  copy.Assign(second);
  EXPECT_EQ(copy.Name, "x");
  EXPECT_TRUE(copy.Has(tiDescending));
  EXPECT_FALSE(copy.Has(tiPrimary));
  EXPECT_EQ(copy.FieldIndexes, (std::vector<std::int32_t>{2, 0}));
  TTalcFieldDef f;
  f.Assign(fields.Items(2));
  EXPECT_EQ(f.Name, "word");
  EXPECT_EQ(f.FieldType, ftMemo);
}

}  // namespace
}  // namespace talcdb
