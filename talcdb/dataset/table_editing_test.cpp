// Table writes through the dataset: the cursor list and the current record
// after posts, moves and deletes in index order, slot order and filtered;
// what reaches the file; cancelling; and the refusals.
#include <gtest/gtest.h>

#include <functional>

#include "talcdb/dataset/table_test_support.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/format/database_check.h"
#include "talcdb/format/file_io.h"

namespace talcdb {
namespace {

using testing::Current;
using testing::CursorWords;
using testing::DatabaseErrorOf;
using testing::OpenTable;

// The values are positional and follow the field order MakeItemsDatabase gives the items table:
// word, sense, note. A change to that design has to be matched here.
void Add(TTalcTable& t, const std::string& word, std::int64_t sense = 1,
         const std::string& note = "") {
  t.AppendRecord({word, sense, note});
}

// ASSERT_TRUE returns from this helper only. If the search misses, the failure is recorded and the
// calling test carries on with whatever record is current.
void MoveTo(TTalcTable& t, const std::string& word) {
  ASSERT_TRUE(t.FindByValues("word", word)) << word;
}

// word leads the byword key, so in index order this post may have to move the record within the
// cursor list as well as change its text.
void EditWord(TTalcTable& t, const std::string& from, const std::string& to) {
  MoveTo(t, from);
  t.Edit();
  t.FieldByName("word").SetAsString(to);
  t.Post();
}

class TableEditingTest : public ::testing::Test {
 protected:
  // Counting files_ up gives d1.tdb, d2.tdb and so on, so a test that loops over cases starts each
  // one on an empty table.
  std::string NewDatabase(std::uint8_t indexOptions = 0) {
    return testing::MakeItemsDatabase(dir_, "d" + std::to_string(++files_) + ".tdb", indexOptions);
  }
  testing::TScratchDir dir_;
  int files_ = 0;
};

// Each case starts from a, c, e and g added in that order, so slot order and key order agree until
// the write under test. The one-letter gaps leave room for a new key before, between or after the
// old ones.
TEST_F(TableEditingTest, CursorFollowsEveryWriteInIndexSlotAndFilteredOrder) {
  struct Case {
    const char* name;
    const char* index;   // "" = slot order
    const char* filter;  // "" = unfiltered
    std::function<void(TTalcTable&)> act;
    const char* list;
    const char* current;
  } const cases[] = {
      {"insert in index order", "byword", "",
       [](TTalcTable& t) {
         // The cursor stands on "a" when the insert begins, yet "d" has to land between "c" and
         // "e": in index order the key decides the place, not the cursor.
         t.First();
         t.Insert();
         t.FieldByName("word").SetAsString("d");
         t.Post();
       },
       "a|c|d|e|g", "d"},
      {"append in index order", "byword", "",
       [](TTalcTable& t) {
         t.Append();
         t.FieldByName("word").SetAsString("b");
         t.Post();
       },
       "a|b|c|e|g", "b"},
      {"insert in slot order keeps the cursor", "", "",
       [](TTalcTable& t) {
         // Insert and Append both put the record at the end of a slot-order list. They differ in
         // what is shown afterwards: here the cursor stays on "c", while the append case below
         // ends on the new "d".
         MoveTo(t, "c");
         t.Insert();
         t.FieldByName("word").SetAsString("d");
         t.Post();
       },
       "a|c|e|g|d", "c"},
      {"append in slot order shows the new record", "", "",
       [](TTalcTable& t) {
         t.First();
         t.Append();
         t.FieldByName("word").SetAsString("d");
         t.Post();
       },
       "a|c|e|g|d", "d"},
      {"insert shows a record the filter refuses", "byword", "word >= 'e'",
       [](TTalcTable& t) {
         // The filter leaves e|g, and "b" fails it. A post does not run the filter again, so the
         // new record is listed at its key, ahead of "e", and is current.
         t.Insert();
         t.FieldByName("word").SetAsString("b");
         t.Post();
       },
       "b|e|g", "b"},
      {"insert into a filtered list at its key", "byword", "word >= 'e'",
       [](TTalcTable& t) {
         t.Insert();
         t.FieldByName("word").SetAsString("f");
         t.Post();
       },
       "e|f|g", "f"},
      {"edit moves forward", "byword", "", [](TTalcTable& t) { EditWord(t, "a", "f"); }, "c|e|f|g",
       "f"},
      {"edit moves backward", "byword", "", [](TTalcTable& t) { EditWord(t, "g", "b"); }, "a|b|c|e",
       "b"},
      {"edit in place", "byword", "", [](TTalcTable& t) { EditWord(t, "c", "d"); }, "a|d|e|g", "d"},
      {"edit in slot order", "", "", [](TTalcTable& t) { EditWord(t, "a", "z"); }, "z|c|e|g", "z"},
      {"filtered edit out of the filter stays shown", "byword", "word >= 'e'",
       [](TTalcTable& t) { EditWord(t, "g", "b"); }, "b|e", "b"},
      {"delete the last shows the new last", "byword", "",
       [](TTalcTable& t) {
         // No record follows "g", so after the delete the cursor has to fall back to "e" instead
         // of standing past the end.
         t.Last();
         t.Delete();
       },
       "a|c|e", "e"},
      {"delete the first shows the next", "byword", "",
       [](TTalcTable& t) {
         t.First();
         t.Delete();
       },
       "c|e|g", "c"},
      {"delete in a filtered list", "byword", "word >= 'e'",
       [](TTalcTable& t) {
         // The filtered list is e|g, so this deletes "e". "a" and "c" must stay hidden: the delete
         // takes one entry out and does not rebuild the list from the index.
         t.First();
         t.Delete();
       },
       "g", "g"},
      {"delete everything", "", "",
       [](TTalcTable& t) {
         while (!t.IsEmpty()) t.Delete();
       },
       "", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = NewDatabase();
    TTalcTable table;
    OpenTable(table, path, "items", c.index);
    for (const char* w : {"a", "c", "e", "g"}) Add(table, w);
    // The filter goes on after the four records are in, so it cuts down a full list and plays no
    // part in adding them.
    if (*c.filter != '\0') {
      table.SetFilter(c.filter);
      table.SetFiltered(true);
    }
    c.act(table);
    EXPECT_EQ(table.State(), dsBrowse);
    // The current record has to be compared first, because CursorWords walks the table and leaves
    // the cursor past the last record.
    EXPECT_EQ(Current(table), c.current);
    EXPECT_EQ(CursorWords(table), c.list);
  }
}

// Mixes adds, a key change, a growing memo and a delete, so the records, the index and the memo
// storage all change before the file is read back. What should remain is apple:3, date:1 and
// pear:2.
TEST_F(TableEditingTest, WritesReachTheFileAndReadBackInAFreshTable) {
  const std::string path = NewDatabase();
  {
    TTalcTable table;
    OpenTable(table, path, "items", "byword");
    Add(table, "pear", 2, "green\r\nsweet");
    Add(table, "apple", 1, "red");
    Add(table, "apple", 3, "");
    Add(table, "fig", 1, "purple");
    EditWord(table, "fig", "date");
    MoveTo(table, "pear");
    table.Edit();
    // The memo grows from 12 characters to 5000, so the new text cannot simply take the place of
    // the old.
    table.FieldByName("note").SetAsString(std::string(5000, 'n'));
    table.Post();
    // Two records are named apple. The search stops at the first in (word, sense) order, which is
    // sense 1, so sense 3 is the one expected to survive below.
    MoveTo(table, "apple");
    table.Delete();
  }
  TTalcTable fresh;
  OpenTable(fresh, path, "items", "byword");
  EXPECT_EQ(CursorWords(fresh), "apple|date|pear");
  fresh.First();
  EXPECT_EQ(fresh.FieldByName("sense").AsInteger(), 3);
  MoveTo(fresh, "pear");
  EXPECT_EQ(fresh.FieldByName("note").AsString(), std::string(5000, 'n'));
  MoveTo(fresh, "date");
  EXPECT_EQ(fresh.FieldByName("note").AsString(), "purple");
  fresh.Close();

  TTalcDBFileIO file;
  // The last two arguments are read-only and exclusive, in that order: the check opens the file
  // for reading, without exclusive use.
  file.Open(path, mtDisk, true, false);
  // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
  // problems found.
  EXPECT_EQ(CheckDatabase(file).problems, std::vector<std::string>{});
}

// Covers both starting points of a cancel: an insert into an empty table, which must leave it
// empty, and an edit, which must bring back the plain field as well as the memo.
TEST_F(TableEditingTest, CancelRestoresTheRecordAndDropsANewOne) {
  const std::string path = NewDatabase();
  TTalcTable table;
  OpenTable(table, path, "items", "byword");
  table.Insert();
  table.FieldByName("word").SetAsString("ghost");
  table.Cancel();
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.RecordCount(), 0);

  Add(table, "kiwi", 1, "brown");
  table.Edit();
  table.FieldByName("word").SetAsString("lime");
  table.FieldByName("note").SetAsString("green");
  table.Cancel();
  EXPECT_EQ(table.FieldByName("word").AsString(), "kiwi");
  EXPECT_EQ(table.FieldByName("note").AsString(), "brown");

  // Deleting during an insert only drops the new record.
  table.Append();
  table.Delete();
  EXPECT_EQ(CursorWords(table), "kiwi");
}

// The unique index covers word and sense together, so a second plum:1 collides while plum:2 does
// not. After the refusal the typed values are still in the buffer, and changing sense alone is
// enough to post.
TEST_F(TableEditingTest, RefusedUniqueKeyKeepsTheInsertForCorrection) {
  const std::string path = NewDatabase(tiUnique);
  TTalcTable table;
  OpenTable(table, path, "items", "byword");
  Add(table, "plum", 1);
  table.Append();
  table.FieldByName("word").SetAsString("plum");
  table.FieldByName("sense").SetAsString("1");
  const std::string message = DatabaseErrorOf([&] { table.Post(); });
  EXPECT_NE(message.find("plum"), std::string::npos) << message;
  EXPECT_EQ(table.State(), dsInsert);
  table.FieldByName("sense").SetAsString("2");
  table.Post();
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.FieldByName("sense").AsInteger(), 2);
}

// There are two separate refusals with their own messages: one for a table set read-only on a
// writable database, the other for a plain table on a read-only database.
TEST_F(TableEditingTest, ReadOnlyTablesAndDatabasesRefuseChanges) {
  const std::string path = NewDatabase();
  {
    TTalcTable writer;
    OpenTable(writer, path, "items", "byword");
    Add(writer, "oak");
  }
  TTalcTable table;
  table.SetReadOnly(true);
  OpenTable(table, path, "items", "byword");
  EXPECT_FALSE(table.CanModify());
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the
  // three would have different types and the braced list could not be deduced.
  for (auto action : {+[](TTalcTable& t) { t.Edit(); }, +[](TTalcTable& t) { t.Append(); },
                      +[](TTalcTable& t) { t.Delete(); }})
    EXPECT_EQ(DatabaseErrorOf([&] { action(table); }), "Cannot modify a read-only dataset");
  table.Close();

  TTalcDatabase database;
  database.SetDatabaseName("ro");
  database.SetFileName(path);
  // Has to come before the table opens the database, since SetReadOnly raises an error once the
  // database is connected.
  database.SetReadOnly(true);
  TTalcTable onReadOnly;
  onReadOnly.SetDatabaseName("ro");
  onReadOnly.SetTableName("items");
  onReadOnly.Open();
  EXPECT_EQ(DatabaseErrorOf([&] { onReadOnly.Edit(); }), "Cannot modify a read-only database");
  EXPECT_EQ(DatabaseErrorOf([&] { onReadOnly.AppendRecord({std::string("elm")}); }),
            "Cannot modify a read-only database");
  EXPECT_EQ(CursorWords(onReadOnly), "oak");
}

TEST_F(TableEditingTest, DeletingFromAnEmptyTableIsRefused) {
  const std::string path = NewDatabase();
  TTalcTable table;
  OpenTable(table, path, "items", "byword");
  EXPECT_EQ(DatabaseErrorOf([&] { table.Delete(); }),
            "Cannot perform this operation on an empty dataset");
}

// Each table keeps its own cursor list. The second was opened while the table was empty and goes
// on listing nothing until Refresh, which then gives key order, ash before yew, although yew was
// added first.
TEST_F(TableEditingTest, TablesSharingStorageSeeEachOthersRecordsAfterRefresh) {
  const std::string path = NewDatabase();
  TTalcTable first, second;
  OpenTable(first, path, "items", "byword");
  OpenTable(second, path, "items", "byword");
  Add(first, "yew");
  Add(first, "ash");
  EXPECT_EQ(CursorWords(second), "");
  second.Refresh();
  EXPECT_EQ(CursorWords(second), "ash|yew");
}

}  // namespace
}  // namespace talcdb
