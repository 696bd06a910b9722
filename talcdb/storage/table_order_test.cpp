// Index order against the file's collation: a legacy file written in
// another order is still searched correctly and left unchanged, the order is
// rewritten on request, and UTF-8 keys order, match and cut by characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "dataproc/database_error.h"
#include "talcdb/format/layout.h"
#include "talcdb/storage/table_fixture.h"

namespace talcdb::testing {
namespace {

using namespace layout;

const std::vector<TFieldEntry> kFields = {{"words", ftString, 12, false}};

std::string Database(std::uint8_t options, std::optional<TExtensionRecord> extension) {
  TDatabaseDesign design;
  design.tables = {{"table", kFields, {{"index", options, {0}, 0, 0}}}};
  design.extension = std::move(extension);
  const std::vector<std::uint8_t> image = BuildDatabaseImage(design);
  return std::string(image.begin(), image.end());
}

TExtensionRecord Utf8Root() {
  TExtensionRecord record;
  record.collatorVersion = CollationFor(record).Version();
  return record;
}

void Append(TMemoryDatabase& db, const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    TTestRecord r(kFields);
    r.SetText(0, w);
    db.Table().AppendRecord(r.Buffers(), false);
  }
}

// The words of index 0 in its order.
std::vector<std::string> Ordered(TMemoryDatabase& db) {
  std::vector<std::string> words;
  TTestRecord r(kFields);
  const TEntryList& list = db.Table().OrderList(1);
  for (std::size_t p = 0; p < list.size(); ++p) {
    db.Table().ReadRecord(r.Buffers(), list, static_cast<int>(p));
    words.push_back(r.Text(0));
  }
  return words;
}

TSearchResult Find(TMemoryDatabase& db, const std::string& word, bool partial = false) {
  TTestRecord key(kFields);
  key.SetText(0, word);
  return db.Table().SearchIndex(key.Buffers(), db.Table().OrderList(1), partial, 0, 0);
}

// Another program's order: the chain of index 0 rewritten so that it walks
// the records in plain byte order of their words, as a writer that compares
// bytes would have left it.
std::string ChainInByteOrder(std::string bytes, const std::vector<std::string>& words) {
  std::vector<std::int32_t> slots(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) slots[i] = static_cast<std::int32_t>(i);
  std::stable_sort(slots.begin(), slots.end(),
                   [&](std::int32_t a, std::int32_t b) { return words[a] < words[b]; });
  auto* file = reinterpret_cast<std::uint8_t*>(bytes.data());
  std::uint8_t* index = file + kFixedPartSize + kTblIndexes;
  const std::int32_t block = GetInt32(index + kIdxFirstBlock);
  PutInt32(index + kIdxHead, slots.front());
  for (std::size_t k = 0; k < slots.size(); ++k) {
    std::uint8_t* item = file + block + kTabItems + slots[k] * kIndexTabItemSize;
    PutInt32(item + 4, k + 1 < slots.size() ? slots[k + 1] : kEndOfChain);
  }
  return bytes;
}

TEST(TableOrder, LegacyFileInByteOrderIsSearchedWithoutWriting) {
  const std::vector<std::string> words = {"pariah", "apple", "Paris", "zebra", "cherry", "paris"};
  std::string legacy;
  {
    TMemoryDatabase db(Database(0, std::nullopt));
    Append(db, words);
    legacy = ChainInByteOrder(db.Bytes(), words);
  }
  TMemoryDatabase db(legacy);
  EXPECT_TRUE(db.Table().IndexOutOfOrder(0));
  EXPECT_EQ(Ordered(db),
            (std::vector<std::string>{"apple", "cherry", "pariah", "paris", "Paris", "zebra"}));
  for (const std::string& w : words) EXPECT_EQ(Find(db, w).code, 0) << w;
  EXPECT_EQ(Find(db, "Pari", true).code, 0);
  EXPECT_NE(Find(db, "Parish").code, 0);
  EXPECT_EQ(db.Bytes(), legacy);  // nothing written, no record added

  // A record appended meanwhile joins the order it is searched in.
  Append(db, {"banana"});
  EXPECT_EQ(Find(db, "banana").code, 0);
  EXPECT_EQ(Ordered(db)[1], "banana");

  // Rewriting the chains mends the file: the next load trusts it.
  TExtensionRecord record = LegacyTextForm();
  record.collatorVersion = CollationFor(record).Version();
  db.File().WriteExtension(record);
  EXPECT_EQ(db.Table().RewriteIndexOrder(), 1);
  // A chain already in order is neither counted nor written again.
  const std::string rewritten = db.Bytes();
  EXPECT_EQ(db.Table().RewriteIndexOrder(), 0);
  EXPECT_EQ(db.Bytes(), rewritten);
  db.Reopen();
  EXPECT_FALSE(db.Table().IndexOutOfOrder(0));
  EXPECT_EQ(Ordered(db), (std::vector<std::string>{"apple", "banana", "cherry", "pariah", "paris",
                                                   "Paris", "zebra"}));
  EXPECT_EQ(Find(db, "Paris").code, 0);
}

// A rewrite of the order that was cut short: the chains are not followed,
// every live record is found in the collation's order.
TEST(TableOrder, OrderMarkedChangingIsRebuiltFromTheRecords) {
  const std::vector<std::string> words = {"b", "c", "a"};
  TMemoryDatabase db(Database(0, Utf8Root()));
  Append(db, words);
  std::string bytes = db.Bytes();
  // A chain cut off after its first record, as a half-written rewrite may leave it.
  auto* file = reinterpret_cast<std::uint8_t*>(bytes.data());
  const std::int32_t block = GetInt32(file + kFixedPartSize + kTblIndexes + kIdxFirstBlock);
  const std::int32_t head = GetInt32(file + kFixedPartSize + kTblIndexes + kIdxHead);
  PutInt32(file + block + kTabItems + head * kIndexTabItemSize + 4, kEndOfChain);
  TExtensionRecord changing = Utf8Root();
  changing.order = TExtensionRecord::TOrder::kChanging;
  WriteExtensionRecord(file + kExtensionOffset, changing);
  TMemoryDatabase cut(bytes);
  EXPECT_EQ(Ordered(cut), (std::vector<std::string>{"a", "b", "c"}));
  // The same bytes marked complete are trusted, so the cut chain shows.
  WriteExtensionRecord(file + kExtensionOffset, Utf8Root());
  TMemoryDatabase trusted(bytes);
  EXPECT_EQ(Ordered(trusted).size(), 1u);
}

// UTF-8 keys: combining marks, Cyrillic, emoji and invalid bytes in every
// kind of index.
TEST(TableOrder, Utf8KeysInEveryKindOfIndex) {
  const std::string eAcute = "\xC3\xA9", eCombining = "e\xCC\x81";
  const std::string mir = "\xD0\xBC\xD0\xB8\xD1\x80", MIR = "\xD0\x9C\xD0\x98\xD0\xA0";
  const std::string grin = "\xF0\x9F\x98\x80";
  const std::vector<std::string> words = {"zebra",
                                          mir + "\xD0\xBD\xD1\x8B\xD0\xB9",
                                          grin + "x",
                                          eAcute + "t" + eAcute,
                                          "apple",
                                          "\xFF"
                                          "bad"};
  struct Case {
    std::uint8_t options;
    std::string found;  // as searched
    bool partial;
  };
  const Case cases[] = {
      {0, eCombining + "t" + eAcute, false},  // canonically equal
      {tiUnique, mir, true},                  // partial: three characters of six
      {tiDescending, grin, true},             // one character, four bytes
      {tiCaseInsensitive, MIR, true},
      {tiCaseInsensitive | tiDescending, "ZEBRA", false},
      {0,
       "\xFF"
       "bad",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    TMemoryDatabase db(Database(c.options, Utf8Root()));
    Append(db, words);
    db.Reopen();  // the order as the file holds it, trusted
    EXPECT_FALSE(db.Table().IndexOutOfOrder(0));
    EXPECT_EQ(Find(db, c.found, c.partial).code, 0);
    EXPECT_NE(Find(db, c.found + "q", false).code, 0);
    const std::vector<std::string> ordered = Ordered(db);
    std::vector<std::string> expected = ordered;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) {
                       const int d = CollationFor("root", TTextEncoding::kUtf8)
                                         .Compare(a, b, (c.options & tiCaseInsensitive) != 0);
                       return (c.options & tiDescending) ? d > 0 : d < 0;
                     });
    EXPECT_EQ(ordered, expected);
  }
  // A unique index refuses a canonically equal spelling.
  TMemoryDatabase unique(Database(tiUnique, Utf8Root()));
  Append(unique, {eAcute});
  EXPECT_THROW(Append(unique, {eCombining}), dataproc::EDatabaseError);
}

// An index's order read by position before its list is built (as runs of
// consecutive slots along the chain) is the list it then builds: across
// tab blocks, in runs cut short by deleted records, and after an append of
// the storage's own.
TEST(TableOrder, AnIndexsOrderByPositionIsTheListItBuilds) {
  // Runs of ascending words, the runs shuffled: a chain of many runs.
  std::vector<std::string> words;
  for (int run = 0; run < 150; ++run)
    for (int k = 0; k < 1 + run % 17; ++k) {
      char word[16];
      std::snprintf(word, sizeof word, "w%03d-%02d", (run * 37) % 150, k);
      words.push_back(word);
    }
  ASSERT_GT(words.size(), 1024u);
  const auto slotsByPosition = [](const TIndexOrder& order) {
    std::vector<std::int32_t> slots;
    for (std::size_t p = 0; p < order.size(); ++p) slots.push_back(order.Slot(p));
    return slots;
  };
  for (const std::uint8_t options :
       {std::uint8_t{0}, std::uint8_t{tiDescending}, std::uint8_t{tiCaseInsensitive}}) {
    TMemoryDatabase db(Database(options, Utf8Root()));
    Append(db, words);
    for (int position = static_cast<int>(words.size()) - 5; position > 0; position -= 9)
      db.Table().DeleteRecord(position, false);
    db.Reopen();
    const std::vector<std::int32_t> byPosition = slotsByPosition(db.Table().IndexOrder(0));
    EXPECT_EQ(byPosition, Slots(db.Table().OrderList(1))) << int(options);
    EXPECT_EQ(byPosition.size(), db.Table().OrderList(0).size());

    db.Reopen();
    db.Table().IndexOrder(0);
    Append(db, {"w075-05x"});
    const std::vector<std::int32_t> after = slotsByPosition(db.Table().IndexOrder(0));
    EXPECT_EQ(after, Slots(db.Table().OrderList(1))) << int(options);
    EXPECT_EQ(after.size(), byPosition.size() + 1);
  }
}

TEST(TableOrder, Utf8TextsAreCutAtCharacterBoundaries) {
  const std::vector<TFieldEntry> fields = {{"w", ftString, 4, false}};
  const std::pair<std::string, std::string> cases[] = {
      {"abc\xC3\xA9", "abc"},                     // two-byte letter past the end
      {"ab\xC3\xA9", "ab\xC3\xA9"},               // fits exactly
      {"\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80"},  // four bytes fill the field
      {"a\xE2\x82\xAC"
       "b",
       "a\xE2\x82\xAC"},           // euro sign kept whole
      {"abc\xFF\xFF", "abc\xFF"},  // invalid bytes cut as bytes
  };
  for (const auto& [given, stored] : cases) {
    TDatabaseDesign design;
    design.tables = {{"table", fields, {}}};
    design.extension = Utf8Root();
    const std::vector<std::uint8_t> image = BuildDatabaseImage(design);
    TMemoryDatabase db(std::string(image.begin(), image.end()));
    TTestRecord r(fields);
    r.SetText(0, given);  // the whole buffer, without a zero byte, when it is that long
    db.Table().AppendRecord(r.Buffers(), false);
    TTestRecord back(fields);
    db.Table().ReadRecord(back.Buffers(), db.Table().OrderList(0), 0);
    EXPECT_EQ(back.Text(0), stored) << given;
  }
}

}  // namespace
}  // namespace talcdb::testing
