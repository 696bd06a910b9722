// Tables of compressed and encrypted databases: values pass the modules on
// their way to and from the file, exempt fields do not, and index order is
// the order of the plain values.
#include <gtest/gtest.h>

#include "dataproc/data_pipeline.h"
#include "dataproc/database_error.h"
#include "talcdb/storage/table_fixture.h"

namespace talcdb {
namespace {

using testing::TTestRecord;

// The last value in each entry is the exemption flag: only "plain" is stored as given, while
// "word" is also the key of the index.
const std::vector<TFieldEntry> kFields = {
    {"word", ftString, 16, false}, {"memo", ftMemo, 0, false}, {"plain", ftString, 16, true}};

TEST(TableProcessing, CompressedAndEncryptedRoundTrip) {
  TOptionsBlock options;
  options.SetCompression(true, "ZLIB");
  options.SetEncryption(true, "Blowfish", 0);
  options.SetPasswordCheck(dataproc::PasswordCheckText("secret"));
  TIndexEntry index;
  index.name = "byword";
  index.options = tiUnique;
  index.keyFields = {0};
  const std::string bytes = testing::NewDatabaseBytes({{"table", kFields, {index}}}, options);

  dataproc::TMemoryStream stream(bytes);
  // Registering the stream under a handle lets two file objects in turn open the same bytes, so
  // the second half reads only what the first one stored.
  const std::uint32_t handle = RegisterMemoryDatabase(&stream);
  const std::string memo(2000, 'z');  // compresses well
  {
    TTalcDBFileIO file;
    file.Open(MemoryDatabaseName(handle), mtMemory, false, false);
    ASSERT_TRUE(file.CheckPassword("secret"));
    TTalcTableIO table(file, "table");
    table.Open();
    EXPECT_TRUE(table.FieldEncrypted(0));
    // Compression applies to blob fields only, so the string field is encrypted but not
    // compressed.
    EXPECT_FALSE(table.FieldCompressed(0));
    EXPECT_TRUE(table.FieldCompressed(1));
    EXPECT_FALSE(table.FieldEncrypted(2));
    for (const char* w : {"pear", "apple", "fig"}) {
      TTestRecord r(kFields);
      r.SetText(0, w).SetBlob(1, memo + w).SetText(2, std::string("shown ") + w[0]);
      table.AppendRecord(r.Buffers(), false);
    }
    // The refusal shows that uniqueness is judged on plain values although the file holds
    // encrypted ones. The word list at the end has "fig" once, so the refused record left no entry
    // in the index.
    TTestRecord dup(kFields);
    dup.SetText(0, "fig");
    EXPECT_THROW(table.AppendRecord(dup.Buffers(), false), dataproc::EDatabaseError);
  }
  const std::string stored = stream.ToString();
  EXPECT_EQ(stored.find("apple"), std::string::npos);  // encrypted
  EXPECT_EQ(stored.find("zzzzzzzz"), std::string::npos);
  EXPECT_NE(stored.find("shown a"), std::string::npos);  // exempt
  // Compressed: far less than the plain memos behind the two tab blocks.
  EXPECT_LT(stored.size(), bytes.size() + 5124 + 8196 + 3 * 2000);

  TTalcDBFileIO file;
  file.Open(MemoryDatabaseName(handle), mtMemory, false, false);
  ASSERT_TRUE(file.CheckPassword("secret"));
  TTalcTableIO table(file, "table");
  table.Open();
  std::vector<std::string> words;
  // List 1 is the order of the first index. The records went in as pear, apple, fig and must come
  // out as apple, fig, pear, which an order over the encrypted bytes would not ensure.
  const TEntryList& list = table.OrderList(1);
  for (std::size_t p = 0; p < list.size(); ++p) {
    TTestRecord r(kFields);
    table.ReadRecord(r.Buffers(), list, static_cast<int>(p));
    words.push_back(r.Text(0));
    EXPECT_EQ(r.BlobText(1), memo + words.back());
    EXPECT_EQ(r.Text(2), "shown " + words.back().substr(0, 1));
  }
  EXPECT_EQ(words, (std::vector<std::string>{"apple", "fig", "pear"}));
  // The file is closed before its handle is unregistered, while the stream behind it still exists.
  file.Close();
  UnregisterMemoryDatabase(handle);
}

}  // namespace
}  // namespace talcdb
