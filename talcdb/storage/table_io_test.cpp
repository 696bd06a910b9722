/*
 * Runs a table's record storage against databases held in memory, checking that slot order, index
 * order, stored bytes and error messages agree after appends, changes and deletes. List 0 holds
 * the live records in slot order, and list i + 1 holds them in the order of index i, so calls that
 * take an index number use -1 for slot order. Most tests build a schema, fill a TTestRecord, pass
 * its buffers to the table and compare lists. Reopening then makes the table rebuild its lists
 * from the stored bytes, which shows that the chains on file match what was in memory.
 */
#include "talcdb/storage/table_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "dataproc/database_error.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/file_collation.h"
#include "talcdb/format/layout.h"
#include "talcdb/storage/definitions.h"
#include "talcdb/storage/table_fixture.h"

namespace talcdb {
namespace {

using testing::Slots;
using testing::TMemoryDatabase;
using testing::TTestRecord;

// word String(20), n Integer, id AutoInc, memo Memo.
const std::vector<TFieldEntry> kFields = {{"word", ftString, 20, false},
                                          {"n", ftInteger, 0, false},
                                          {"id", ftAutoInc, 0, false},
                                          {"memo", ftMemo, 0, false}};
// Positions in kFields, used both as record item numbers and as index key fields, so they must
// follow the order of the entries above.
constexpr int kWord = 0, kN = 1, kId = 2, kMemo = 3;

std::string Schema(std::vector<TIndexEntry> indexes) {
  return testing::NewDatabaseBytes({{"table", kFields, std::move(indexes)}});
}

// The key fields are compared in the order given here, which need not be the order of the fields
// in the table: {kN, kWord} orders by number first.
TIndexEntry Index(const std::string& name, std::uint8_t options, std::vector<std::int32_t> keys) {
  TIndexEntry e;
  e.name = name;
  e.options = options;
  e.keyFields = std::move(keys);
  return e;
}

// "byword" refuses words that differ only in case, so tests on this schema must append distinct
// words. "byn" accepts equal numbers and runs from high to low. They are indexes 0 and 1, and so
// lists 1 and 2.
const std::vector<TIndexEntry> kIndexes = {Index("byword", tiUnique | tiCaseInsensitive, {kWord}),
                                           Index("byn", tiDescending, {kN})};

// An id of 0 asks the table to hand out the next counter value, so callers that leave it out get
// 1, 2, 3 and so on.
void Append(TTalcTableIO& table, const std::string& word, int n, const std::string& memo = "",
            int id = 0) {
  TTestRecord r(kFields);
  r.SetText(kWord, word).SetInt(kN, n).SetInt(kId, id).SetBlob(kMemo, memo);
  table.AppendRecord(r.Buffers(), false);
}

// Reads each record through the list's own entries, so the result shows both the order of the list
// and that its entries lead to the right stored records.
std::vector<std::string> Words(TTalcTableIO& table, int list) {
  std::vector<std::string> words;
  const TEntryList& entries = table.OrderList(list);
  for (std::size_t p = 0; p < entries.size(); ++p) {
    TTestRecord r(kFields);
    table.ReadRecord(r.Buffers(), entries, static_cast<int>(p));
    words.push_back(r.Text(kWord));
  }
  return words;
}

// Every list as loaded from the file equals the list kept in memory.
void ExpectReloadSame(TMemoryDatabase& db) {
  // The lists are copied by value, because the reopened table builds new ones. The loops run up to
  // and including Count(), since list 0 comes before the index lists: two indexes give lists 0, 1
  // and 2.
  std::vector<TEntryList> before;
  for (int l = 0; l <= db.Table().IndexDefs().Count(); ++l)
    before.push_back(db.Table().OrderList(l));
  db.Reopen();
  for (int l = 0; l <= db.Table().IndexDefs().Count(); ++l)
    EXPECT_EQ(Slots(db.Table().OrderList(l)), Slots(before[static_cast<std::size_t>(l)])) << l;
}

// Only EDatabaseError is caught here; an exception of another type leaves the helper and fails the
// test by itself. A call that raises nothing is recorded as a failure without ending the test.
template <typename F>
void ExpectDatabaseError(F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const dataproc::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

TEST(TableIO, AppendOrdersEveryIndexAndSurvivesReload) {
  TMemoryDatabase db(Schema(kIndexes));
  const struct {
    const char* word;
    int n;
  } rows[] = {{"pear", 3}, {"Apple", 1}, {"fig", 4}, {"banana", 1}};
  for (const auto& row : rows)
    Append(db.Table(), row.word, row.n, std::string("memo of ") + row.word);
  EXPECT_EQ(Slots(db.Table().OrderList(0)), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Words(db.Table(), 1), (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
  // Descending; the second 1 goes directly behind the equal entry the search met.
  EXPECT_EQ(Slots(db.Table().OrderList(2)), (std::vector<std::int32_t>{2, 0, 1, 3}));
  ExpectReloadSame(db);

  // The insert notification comes once before any list changes, then per
  // index with the position the entry is about to take.
  TTalcTableIO& table = db.Table();
  // Each tuple holds the index, the position, the slot and the size of list index + 1 at the
  // moment of the call. For "cherry" with 2, list 0 already has 5 entries at the first call, while
  // lists 1 and 2 still have 4 when their own calls come. The position is 2 in both: behind
  // "Apple" and "banana", and behind the numbers 4 and 3.
  std::vector<std::tuple<int, int, std::int32_t, std::size_t>> calls;
  TTestRecord cherry(kFields);
  cherry.SetText(kWord, "cherry").SetInt(kN, 2);
  table.AppendRecord(cherry.Buffers(), true, [&](int index, int position, const TListEntry& e) {
    calls.emplace_back(index, position, e.slot, table.OrderList(index + 1).size());
  });
  EXPECT_EQ(calls, (std::vector<std::tuple<int, int, std::int32_t, std::size_t>>{
                       {-1, -1, 4, 5}, {0, 2, 4, 4}, {1, 2, 4, 4}}));
  // Position 4 in slot order is "cherry". The record total stays at 5 because it counts the slots
  // in use, deleted ones included.
  table.DeleteRecord(4, false);
  EXPECT_EQ(table.Header().RecordTotal(), 5);
  EXPECT_EQ(table.FieldDefs().Items(kMemo).Name, "memo");
  EXPECT_EQ(table.IndexDefs().IndexOf("BYWORD"), 0);
  EXPECT_EQ(table.PrimaryIndex(), -1);
  TTestRecord r(kFields);
  table.ReadRecord(r.Buffers(), table.OrderList(1), 2);
  EXPECT_EQ(r.Text(kWord), "fig");
  EXPECT_EQ(r.Int(kN), 4);
  // "fig" was the third record appended without an id, so the counter gave it 3.
  EXPECT_EQ(r.Int(kId), 3);
  EXPECT_FALSE(r.Blob(kMemo).Loaded());  // memo read only when used
  EXPECT_EQ(r.BlobText(kMemo), "memo of fig");
}

// A cursor keeps the list it took as it was; the storage changes a copy.
// Lists are built at their first use, from the file as it is.
TEST(TableIO, SharedListsAreCopiedBeforeTheyChange) {
  TMemoryDatabase db(Schema(kIndexes));
  TTalcTableIO& table = db.Table();
  Append(table, "pear", 2);
  Append(table, "apple", 3);
  Append(table, "fig", 1);
  const std::shared_ptr<TEntryList> cursor = table.SharedOrderList(1);
  EXPECT_EQ(cursor.get(), &table.OrderList(1));  // the list itself, no copy
  // A deep copy, needed because the cursor shares its list with the table: comparing the cursor
  // with another shared pointer could not show that the list had changed.
  const TEntryList before = *cursor;
  Append(table, "banana", 4);
  table.DeleteRecord(0, false);  // pear
  EXPECT_EQ(*cursor, before);
  EXPECT_EQ(Words(table, 1), (std::vector<std::string>{"apple", "banana", "fig"}));

  // A second database starts from the same bytes with no lists built. List 2 is asked for before
  // list 1, so neither may depend on the other having been loaded.
  TMemoryDatabase reopened(db.Bytes());
  EXPECT_EQ(Words(reopened.Table(), 2), (std::vector<std::string>{"banana", "apple", "fig"}));
  EXPECT_EQ(Words(reopened.Table(), 1), (std::vector<std::string>{"apple", "banana", "fig"}));
}

TEST(TableIO, AutoIncrementCounter) {
  TMemoryDatabase db(Schema({}));
  // Given 0, the record takes the counter plus one. A given value is stored as it is and raises
  // the counter only if it is higher: 10 lifts it from 1 to 10, the next 0 yields 11, and 5 leaves
  // it at 11.
  const struct {
    int given;
    int stored;
    int counter;
  } steps[] = {{0, 1, 1}, {10, 10, 10}, {0, 11, 11}, {5, 5, 11}};
  for (const auto& step : steps) {
    TTestRecord r(kFields);
    r.SetInt(kId, step.given);
    db.Table().AppendRecord(r.Buffers(), false);
    EXPECT_EQ(r.Int(kId), step.stored);  // the caller's record gets the value
    EXPECT_EQ(db.Table().Header().AutoIncCounter(), step.counter);
  }
  db.Reopen();
  EXPECT_EQ(db.Table().Header().AutoIncCounter(), 11);
  // A change with 0 keeps the stored value; a higher value moves the counter at once.
  TTestRecord r(kFields);
  // Position 1 holds id 10, which the change with 0 must keep. The same buffers then go to
  // position 2 with 20, replacing its 11, so the ids end as 1, 10, 20, 5.
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 1);
  r.SetInt(kId, 0);
  db.Table().UpdateRecord(r.Buffers(), 1, false);
  r.SetInt(kId, 20);
  db.Table().UpdateRecord(r.Buffers(), 2, false);
  db.Reopen();
  EXPECT_EQ(db.Table().Header().AutoIncCounter(), 20);
  std::vector<int> ids;
  for (int p = 0; p < 4; ++p) {
    TTestRecord back(kFields);
    db.Table().ReadRecord(back.Buffers(), db.Table().OrderList(0), p);
    ids.push_back(back.Int(kId));
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 10, 20, 5}));
}

TEST(TableIO, UniqueRefusalsWriteNothing) {
  TMemoryDatabase db(
      testing::NewDatabaseBytes({{"table",
                                  kFields,
                                  {Index("byword", tiUnique | tiCaseInsensitive, {kWord}),
                                   Index("pair", tiPrimary, {kN, kWord})}}}));
  Append(db.Table(), "apple", 5);
  Append(db.Table(), "pear", 6);
  const std::string before = db.Bytes();
  const struct {
    const char* word;
    int n;
    const char* message;
  } cases[] = {
      {"APPLE", 7, "Invalid unique field value 'APPLE'"},
      // Too long for its field: compared as the 20 characters that would be stored.
      {"pear", 6, "Invalid unique field value 'pear'"},
  };
  // "pear" with 6 breaks both indexes, and the message names only the word because "byword" comes
  // first; the composite key would have read '6,pear'. The word's bytes are compared around the
  // call, since a refusal must leave the caller's buffer as it was.
  for (const auto& c : cases) {
    TTestRecord r(kFields);
    r.SetText(kWord, c.word).SetInt(kN, c.n);
    const auto image = r.Value(kWord);
    ExpectDatabaseError([&] { db.Table().AppendRecord(r.Buffers(), false); }, c.message);
    EXPECT_EQ(r.Value(kWord), image);
  }
  TTestRecord longer(kFields);
  longer.SetText(kWord, "abcdefghijklmnopqrst");
  db.Table().AppendRecord(longer.Buffers(), false);
  const std::string afterLong = db.Bytes();
  TTestRecord overlong(kFields);
  // The value is set byte by byte to 21 characters, which leaves no room for a zero byte. Its
  // first 20 equal the word just stored, so it counts as a duplicate, yet the message shows the
  // text uncut. The file must then still equal afterLong.
  overlong.Value(kWord).assign(21, 'a');
  std::copy_n("abcdefghijklmnopqrstu", 21, overlong.Value(kWord).begin());
  ExpectDatabaseError([&] { db.Table().AppendRecord(overlong.Buffers(), false); },
                      "Invalid unique field value 'abcdefghijklmnopqrstu'");
  EXPECT_EQ(db.Bytes(), afterLong);
  EXPECT_NE(before, afterLong);

  // A composite key lists its values in key order, joined by ",".
  TTestRecord dup(kFields);
  // This append passes although "pear" also has 6, because the pair (6, "plum") is new as a whole.
  // The second "plum" is then stopped by "byword" before the pair is reported, hence the message
  // without a number.
  dup.SetText(kWord, "plum").SetInt(kN, 6);
  db.Table().AppendRecord(dup.Buffers(), false);
  TTestRecord pair(kFields);
  pair.SetText(kWord, "plum").SetInt(kN, 6);
  ExpectDatabaseError([&] { db.Table().AppendRecord(pair.Buffers(), false); },
                      "Invalid unique field value 'plum'");
  EXPECT_EQ(db.Table().OrderList(0).size(), 4u);

  // A change that keeps its own key passes; taking another record's key does not.
  TTestRecord same(kFields);
  db.Table().ReadRecord(same.Buffers(), db.Table().OrderList(0), 0);
  int moves = 0;
  // The record finds its own key in the unique indexes and must not be taken for its own
  // duplicate. As no key changes, no entry moves and the callback stays silent.
  db.Table().UpdateRecord(same.Buffers(), 0, false, [&](int, int, int) { ++moves; });
  EXPECT_EQ(moves, 0);
  // Differs from the "pear" in slot 1 only by case, which "byword" ignores.
  same.SetText(kWord, "Pear");
  ExpectDatabaseError([&] { db.Table().UpdateRecord(same.Buffers(), 0, false); },
                      "Invalid unique field value 'Pear'");
}

TEST(TableIO, CompositeKeyMessage) {
  TMemoryDatabase db(
      testing::NewDatabaseBytes({{"table", kFields, {Index("pair", tiUnique, {kN, kWord})}}}));
  // Two records share the word "a", which is allowed because only the pair of number and word has
  // to be unique. The refused key is printed with the number first, following the key order rather
  // than the field order.
  Append(db.Table(), "a", 5);
  Append(db.Table(), "a", 6);
  TTestRecord r(kFields);
  r.SetText(kWord, "a").SetInt(kN, 5);
  ExpectDatabaseError([&] { db.Table().AppendRecord(r.Buffers(), false); },
                      "Invalid unique field value '5,a'");
}

TEST(TableIO, ChangesMoveRecordsInEveryChain) {
  TMemoryDatabase db(Schema(kIndexes));
  // The number is the character code of the word, so "byn" runs exactly opposite to "byword" and
  // one change can move a record to opposite ends of the two lists.
  for (const char* w : {"b", "c", "d", "e"}) Append(db.Table(), w, w[0]);
  std::vector<std::tuple<int, int, int>> moves;
  auto record = [&](int i, int from, int to) { moves.emplace_back(i, from, to); };
  // First to last in "byword", last to first in "byn".
  TTestRecord r(kFields);
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 0);
  r.SetText(kWord, "z").SetInt(kN, 'z');
  db.Table().UpdateRecord(r.Buffers(), 0, false, record);
  // The target position is counted while the old entry is still in the list: "z" goes behind four
  // entries and is reported as 4, though it ends at position 3 once the old entry is gone.
  EXPECT_EQ(moves, (std::vector<std::tuple<int, int, int>>{{0, 0, 4}, {1, 3, 0}}));
  EXPECT_EQ(Words(db.Table(), 1), (std::vector<std::string>{"c", "d", "e", "z"}));
  EXPECT_EQ(Words(db.Table(), 2), (std::vector<std::string>{"z", "e", "d", "c"}));
  ExpectReloadSame(db);
  // Into the middle, and back to the head.
  const struct {
    int slotPosition;
    const char* word;
  } changes[] = {{3, "ca"}, {1, "a"}, {0, "f"}};
  // The words by slot start as z, c, d, e. Slot 3 becomes "ca" between "c" and "d", slot 1 becomes
  // "a" at the head, and slot 0 becomes "f" at the tail. Reloading after each step ties a broken
  // chain to the change that caused it.
  for (const auto& c : changes) {
    TTestRecord m(kFields);
    db.Table().ReadRecord(m.Buffers(), db.Table().OrderList(0), c.slotPosition);
    m.SetText(kWord, c.word);
    db.Table().UpdateRecord(m.Buffers(), c.slotPosition, false);
    ExpectReloadSame(db);
  }
  EXPECT_EQ(Words(db.Table(), 1), (std::vector<std::string>{"a", "ca", "d", "f"}));
}

// A text too long for its field is stored cut to the field, ended by its
// zero byte, whether it is appended or changed, and ordered as stored.
TEST(TableIO, OverlongTextsAreStoredCutToTheField) {
  TMemoryDatabase db(Schema(kIndexes));
  const std::string longer(25, 'y');
  Append(db.Table(), "b", 1);
  Append(db.Table(), longer, 2);
  TTestRecord r(kFields);
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 0);
  r.SetText(kWord, std::string(25, 'x'));  // fills all 21 bytes, no zero byte
  db.Table().UpdateRecord(r.Buffers(), 0, false);
  EXPECT_EQ(Words(db.Table(), 0),
            (std::vector<std::string>{std::string(20, 'x'), std::string(20, 'y')}));
  ExpectReloadSame(db);
  EXPECT_EQ(Words(db.Table(), 1),
            (std::vector<std::string>{std::string(20, 'x'), std::string(20, 'y')}));
  // A key of exactly 20 characters must match the stored record, which holds only if the index
  // compares the cut text and not the 25 characters first given.
  TTestRecord probe(kFields);
  probe.SetText(kWord, std::string(20, 'x'));
  EXPECT_EQ(db.Table().SearchIndex(probe.Buffers(), db.Table().OrderList(1), false, 0, 0).code, 0);
}

TEST(TableIO, DeletedRecordsStayInChainsButInNoList) {
  TMemoryDatabase db(Schema(kIndexes));
  Append(db.Table(), "only", 1);
  // The chain now holds a deleted record and nothing else. After the reload, the next append has
  // to link to it while the lists still count as empty.
  db.Table().DeleteRecord(0, true);
  EXPECT_TRUE(db.Table().OrderList(0).empty());
  EXPECT_TRUE(db.Table().OrderList(1).empty());
  db.Reopen();
  EXPECT_EQ(db.Table().Header().RecordTotal(), 1);
  // The new record takes slot 1, not slot 0: slots of deleted records are not used again.
  Append(db.Table(), "next", 2);
  EXPECT_EQ(Slots(db.Table().OrderList(0)), (std::vector<std::int32_t>{1}));
  for (const char* w : {"a", "m", "z"}) Append(db.Table(), w, 3);
  // Delete the middle of the chain, then link records around the gap.
  db.Table().DeleteRecord(2, false);  // "m", slot 3
  Append(db.Table(), "n", 4);
  Append(db.Table(), "l", 5);
  EXPECT_EQ(Words(db.Table(), 1), (std::vector<std::string>{"a", "l", "n", "next", "z"}));
  TTestRecord r(kFields);
  db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), 0);
  // Position 0 is slot 1, "next", which moves to a place between "l" and "n", where the deleted
  // "m" still sits in the chain.
  r.SetText(kWord, "mm");
  db.Table().UpdateRecord(r.Buffers(), 0, false);
  ExpectReloadSame(db);
  EXPECT_EQ(Words(db.Table(), 1), (std::vector<std::string>{"a", "l", "mm", "n", "z"}));
  // Seven appends in all; the two deleted records are still counted.
  EXPECT_EQ(db.Table().Header().RecordTotal(), 7);
}

TEST(TableIO, SecondBlockStartsAtSlot1024) {
  TMemoryDatabase db(Schema(kIndexes));
  // 7919 and 1030 have no common factor, so the 1030 words are distinct, as the unique index
  // demands, yet arrive in scattered order. The five-digit padding makes text order equal to
  // number order.
  for (int i = 0; i < 1030; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%05d", (i * 7919) % 1030);
    Append(db.Table(), word, i % 17);
  }
  EXPECT_EQ(db.Table().RecordTabBlocks().size(), 2u);
  ExpectReloadSame(db);
  // The last slot of the first block, the first slot of the second and the last record. Nothing
  // was deleted, so positions in list 0 equal slots.
  for (int slot : {1023, 1024, 1029}) {
    TTestRecord r(kFields);
    db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), slot);
    char word[16];
    std::snprintf(word, sizeof word, "w%05d", (slot * 7919) % 1030);
    EXPECT_EQ(r.Text(kWord), word);
    EXPECT_EQ(r.Int(kN), slot % 17);
  }
  std::vector<std::string> words = Words(db.Table(), 1);
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  EXPECT_EQ(words.size(), 1030u);
}

// Random appends, changes and deletes against a plain model of the table.
TEST(TableIO, RandomOperationsKeepOrderAndChains) {
  TMemoryDatabase db(Schema(kIndexes));
  // The fixed seed gives the same sequence of operations on each run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  // A map keeps its slots ascending, as list 0 does, so the p-th entry of the model is the record
  // at position p. nextSlot only grows, because deleted slots are not filled again.
  std::map<std::int32_t, std::pair<std::string, int>> model;  // slot -> word, n
  std::int32_t nextSlot = 0;
  for (int step = 0; step < 400; ++step) {
    const int op = static_cast<int>(random() % 4);
    std::string word = "k" + std::to_string(random() % 300);
    const int n = static_cast<int>(random() % 20);
    const bool taken = std::any_of(model.begin(), model.end(),
                                   [&](const auto& m) { return m.second.first == word; });
    if (op <= 1 || model.empty()) {
      // A word in use would be refused by the unique index. The words are all lower case, so plain
      // equality finds the same duplicates as the index does.
      if (taken) continue;
      // The insert position is where a full search ends, in every index.
      TTestRecord r(kFields);
      r.SetText(kWord, word).SetInt(kN, n);
      for (int i = 0; i < 2; ++i) {
        const TSearchResult s =
            db.Table().SearchIndex(r.Buffers(), db.Table().OrderList(i + 1), false, 0, i);
        // Code -2 means an empty list, so the entry goes to 0. With -1 the key belongs before the
        // entry found and takes its position. With 0 or 1 it goes right behind that entry, which
        // is also how equal numbers in "byn" are placed.
        const int expected = s.code == -2 ? 0 : (s.code == -1 ? s.position : s.position + 1);
        EXPECT_EQ(db.Table().InsertPosition(r.Buffers(), i), expected);
      }
      Append(db.Table(), word, n);
      model[nextSlot++] = {word, n};
    } else {
      const int p = static_cast<int>(random() % model.size());
      auto it = std::next(model.begin(), p);
      if (op == 2) {
        TTestRecord r(kFields);
        db.Table().ReadRecord(r.Buffers(), db.Table().OrderList(0), p);
        // A word held by another record is skipped, but a record may keep its own word and change
        // only its number.
        if (taken && it->second.first != word) continue;
        r.SetText(kWord, word).SetInt(kN, n);
        db.Table().UpdateRecord(r.Buffers(), p, false);
        it->second = {word, n};
      } else {
        db.Table().DeleteRecord(p, false);
        model.erase(it);
      }
    }
  }
  std::vector<std::string> expected;
  for (const auto& m : model) expected.push_back(m.second.first);
  // The model is sorted with the collation the index uses; plain byte order could differ from it.
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return Collation().Compare(a, b, true) < 0;
  });
  EXPECT_EQ(Words(db.Table(), 1), expected);
  std::vector<std::int32_t> slots;
  for (const auto& m : model) slots.push_back(m.first);
  EXPECT_EQ(Slots(db.Table().OrderList(0)), slots);
  std::vector<int> ns;
  // Only the falling order of the numbers is checked here. The order among equal numbers depends
  // on where the search happened to land, which the model does not follow.
  for (const TListEntry& e : db.Table().OrderList(2)) ns.push_back(model.at(e.slot).second);
  EXPECT_TRUE(std::is_sorted(ns.rbegin(), ns.rend()));
  EXPECT_EQ(ns.size(), model.size());
  ExpectReloadSame(db);
}

TEST(TableIO, SearchesOverEqualAndPartialKeys) {
  // Neither index is unique, and "byword" tells upper from lower case, so runs of equal keys exist
  // for the bound searches to find.
  TMemoryDatabase db(Schema({Index("byword", 0, {kWord}), Index("down", tiDescending, {kWord})}));
  for (const char* w : {"apple", "banana", "apple", "ant", "apricot", "apple"})
    Append(db.Table(), w, 0);
  TTalcTableIO& t = db.Table();
  ASSERT_EQ(Words(t, 1),
            (std::vector<std::string>{"ant", "apple", "apple", "apple", "apricot", "banana"}));
  struct Case {
    const char* key;
    bool partial;
    int list;
    int firstPos, lastPos, code;
  };
  // Code 0 gives the ends of the matching run: "ap" as a partial key covers positions 1 to 4, the
  // three "apple" and "apricot". Code 1 means the key belongs behind the position and -1 before
  // it. "APPLE" gives 3 with code 1, as it sorts after the last "apple" and before "apricot". In
  // the descending list the same run of "ap" begins with "apricot".
  const Case cases[] = {
      {"apple", false, 1, 1, 3, 0}, {"ap", true, 1, 1, 4, 0},   {"APPLE", false, 1, 3, 3, 1},
      {"b", true, 1, 5, 5, 0},      {"aa", false, 1, 0, 0, -1}, {"zebra", false, 1, 5, 5, 1},
      {"apple", false, 2, 2, 4, 0}, {"ap", true, 2, 1, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TTestRecord key(kFields);
    key.SetText(kWord, c.key);
    const TEntryList& list = t.OrderList(c.list);
    TSearchResult first = t.SearchIndexBound(key.Buffers(), list, c.partial, 0, true, c.list - 1);
    TSearchResult last = t.SearchIndexBound(key.Buffers(), list, c.partial, 0, false, c.list - 1);
    EXPECT_EQ(first.code, c.code);
    EXPECT_EQ(last.code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(first.position, c.firstPos);
      EXPECT_EQ(last.position, c.lastPos);
      // The plain search may stop at any entry of the run, so only the range is checked.
      TSearchResult any = t.SearchIndex(key.Buffers(), list, c.partial, 0, c.list - 1);
      EXPECT_EQ(any.code, 0);
      EXPECT_GE(any.position, c.firstPos);
      EXPECT_LE(any.position, c.lastPos);
    } else {
      EXPECT_EQ(first.position, c.firstPos);
    }
  }
  TTestRecord key(kFields);
  EXPECT_EQ(t.SearchIndex(key.Buffers(), TEntryList{}, false, 0, 0).code, -2);
  EXPECT_EQ(t.InsertPosition(key.Buffers(), 0), 0);  // the empty text sorts first
  // Positions between lists.
  const int p = t.ConvertPosition(0, 5, -1);  // "banana" in slot order
  EXPECT_EQ(p, 1);
  // "banana" again, from slot order to the descending index, where it comes first. A position
  // outside the list converts to -1 instead of failing.
  EXPECT_EQ(t.ConvertPosition(-1, 1, 1), 0);
  EXPECT_EQ(t.ConvertPosition(0, 99, 1), -1);
  EXPECT_EQ(t.SlotOrderPosition(2, 0), 1);
  // A cursor holding only part of the index: the last "apple", "apricot" and "banana". "banana"
  // moves from position 5 to 2, while "ant" is not in it and gives -1.
  TEntryList cursor(t.OrderList(1).begin() + 3, t.OrderList(1).end());
  EXPECT_EQ(t.IndexToCursor(0, 5, cursor), 2);
  EXPECT_EQ(t.IndexToCursor(0, 0, cursor), -1);
  EXPECT_EQ(t.IndexToCursor(0, 4, t.OrderList(1)), 4);
  EXPECT_EQ(t.CursorToSlotOrder(cursor, 2), 1);
}

TEST(TableIO, InactiveItemsAreSkipped) {
  TMemoryDatabase db(Schema(kIndexes));
  TTestRecord r(kFields);
  r.SetText(kWord, "w").SetInt(kN, 7).SetBlob(kMemo, "memo");
  // An inactive item is left out of the transfer in both directions: writing neither stores nor
  // changes its field, and reading leaves the buffer alone.
  r.Buffers().Item(kN).Active = false;
  r.Buffers().Item(kMemo).Active = false;
  db.Table().AppendRecord(r.Buffers(), false);  // stored as zero and an empty blob
  r.SetText(kWord, "v").SetInt(kN, 9);
  db.Table().UpdateRecord(r.Buffers(), 0, false);  // the number is not changed
  db.Reopen();
  TTestRecord back(kFields);
  back.SetText(kWord, "untouched");
  back.Buffers().Item(kWord).Active = false;
  db.Table().ReadRecord(back.Buffers(), db.Table().OrderList(0), 0);
  // The buffer keeps its old text although the stored word is "v", as the list read below
  // confirms.
  EXPECT_EQ(back.Text(kWord), "untouched");
  EXPECT_EQ(back.Int(kN), 0);
  EXPECT_EQ(back.BlobText(kMemo), "");
  EXPECT_EQ(Words(db.Table(), 1), (std::vector<std::string>{"v"}));
}

TEST(TableIO, TableNotFoundAndShareCount) {
  TMemoryDatabase db(Schema({}));
  // The table was created as "table", so this also shows that names are found without regard to
  // case.
  TTalcTableIO other(db.File(), "TABLE");
  other.Open();
  // Open and Close are counted: after two opens, the first Close leaves the table loaded and the
  // second unloads it.
  other.Open();
  EXPECT_TRUE(other.Loaded());
  other.Close();
  EXPECT_TRUE(other.Loaded());
  other.Close();
  other.Close();  // never below zero
  EXPECT_FALSE(other.Loaded());
  EXPECT_EQ(other.UseCount(), 0);
  TTalcTableIO missing(db.File(), "nothing");
  ExpectDatabaseError([&] { missing.Open(); }, "Table 'nothing' not found");
  // A failed Open must not count as a use, or a later Close would be out of step.
  EXPECT_EQ(missing.UseCount(), 0);
}

TEST(TableIO, UnstorableFieldTypeRefusedAtLoad) {
  std::string bytes = Schema({});
  // Turn the Integer field into ftBytes (12), which no record can hold.
  const std::size_t typeAt =
      layout::kFixedPartSize + layout::kTblFields + layout::kFieldEntrySize * kN + layout::kFldType;
  bytes[typeAt] = ftBytes;
  // The byte is changed before the database object exists, so the error comes from loading the
  // table inside the constructor.
  ExpectDatabaseError([&] { TMemoryDatabase db(bytes); }, "General error");
}

// Deleting many records in one pass leaves what deleting them one by one
// leaves: the same deleted flags, the same order in every list, and slots
// that are not live (deleted already, out of range) passed over.
TEST(TableIO, DeleteRecordsInOnePassDeletesAsOneByOne) {
  // Both databases start from these same bytes, so differences can come only from the way the
  // records are deleted. The modulus 10007 is prime and larger than 3000, which keeps the words
  // distinct for the primary index.
  const std::string base = [] {
    TMemoryDatabase db(
        Schema({Index("byword", 1 << layout::kTiPrimaryBit, {kWord}), Index("byn", 0, {kN})}));
    for (int k = 0; k < 3000; ++k) {
      TTestRecord r(kFields);
      r.SetText(kWord, "w" + std::to_string((k * 7919) % 10007)).SetInt(kN, k % 17);
      db.Table().AppendRecord(r.Buffers(), false);
    }
    db.Table().DeleteRecord(5, false);  // slot 5 deleted before
    return db.Bytes();
  }();
  // Slot 5 is already deleted, -1 and 3000 lie outside the table, and 0 is listed twice. Of these,
  // only 2999 and 0 count, and the loop adds the 1000 slots 1, 4, up to 2998, which makes 1002
  // deletions.
  std::vector<std::int32_t> slots = {5, 2999, -1, 3000, 0, 0};
  for (std::int32_t k = 1; k < 3000; k += 3) slots.push_back(k);

  TMemoryDatabase one(base), many(base);
  std::size_t deletedOne = 0;
  for (const std::int32_t slot : slots) {
    // DeleteRecord takes a position, and positions shift down after each deletion, so the slot has
    // to be looked up afresh each time. A negative result marks a slot that is not live, such as
    // the second 0.
    const int p = one.Table().SlotPosition(slot);
    if (p < 0) continue;
    one.Table().DeleteRecord(p, false);
    ++deletedOne;
  }
  EXPECT_EQ(many.Table().DeleteRecords(slots, true), deletedOne);
  EXPECT_EQ(deletedOne, 1000u + 2u);
  for (int list = 0; list < 3; ++list)
    EXPECT_EQ(Slots(many.Table().OrderList(list)), Slots(one.Table().OrderList(list))) << list;
  // The files differ only in the change counter, bumped once per lock.
  std::string a = one.Bytes(), b = many.Bytes();
  ASSERT_EQ(a.size(), b.size());
  // The counter bytes are blanked in both copies, so the comparison covers the rest of the file,
  // including the chains and deleted flags.
  std::fill_n(a.begin() + layout::kChangeFileOffset, layout::kChangeCountSize, '\0');
  std::fill_n(b.begin() + layout::kChangeFileOffset, layout::kChangeCountSize, '\0');
  EXPECT_EQ(a, b);
  many.Reopen();
  EXPECT_EQ(Slots(many.Table().OrderList(1)), Slots(one.Table().OrderList(1)));
}

}  // namespace
}  // namespace talcdb
