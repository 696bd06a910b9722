// The searches compare with key values kept in memory; these tests hold
// them to the comparison they stand for: CompareValues of the key with the
// stored value read from the file, field by field.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "talcdb/format/value_compare.h"
#include "talcdb/storage/definitions.h"
#include "talcdb/storage/table_fixture.h"
#include "talcdb/storage/table_io.h"

namespace talcdb {
namespace {

using testing::TMemoryDatabase;
using testing::TTestRecord;

// name String(12), code Integer, tag FixedChar(4), memo Memo.
const std::vector<TFieldEntry> kFields = {{"name", ftString, 12, false},
                                          {"code", ftInteger, 0, false},
                                          {"tag", ftFixedChar, 4, false},
                                          {"memo", ftMemo, 0, false}};
constexpr int kName = 0, kCode = 1, kTag = 2, kMemo = 3;

TIndexEntry Index(std::uint8_t options, std::vector<std::int32_t> keys) {
  TIndexEntry e;
  e.name = "i" + std::to_string(keys.size()) + "_" + std::to_string(options) +
           std::to_string(keys.front());
  e.options = options;
  e.keyFields = std::move(keys);
  return e;
}

// Every way a key field is compared: texts by sort key and by leading part,
// with and without case, ascending and descending, numbers, a blob key
// field, and keys of several fields.
const std::vector<TIndexEntry> kIndexes = {
    Index(0, {kName}), Index(tiCaseInsensitive | tiDescending, {kName}), Index(0, {kName, kCode}),
    Index(tiDescending, {kCode, kTag}), Index(tiCaseInsensitive, {kTag, kMemo, kName})};

// Texts that collate in interesting ways: letter case, accents, ligatures,
// ignorable and punctuation characters, digits, long common beginnings, and
// texts longer than the field (a key is compared as the text the field would hold).
// In a UTF-8 file (gUtf8) the characters are multi-byte ones as well:
// precomposed and combining accents, Cyrillic in both cases, an emoji, and
// bytes that are no UTF-8.
// With gAscii most texts are printable ASCII (which compare without the
// collator, first by their leading characters), in both cases, sharing
// beginnings longer than those, and one in eight holds an accented letter.
bool gUtf8 = false;
bool gAscii = false;

std::string RandomText(std::mt19937& random, std::size_t maxLength) {
  static const std::string kChars =
      "aAbBeE\xE9\xC9\xEA-  s\xDF\xE6\xC6\xAD\x8A\x9A"
      "0129z.";
  static const char* const kUtf8Chars[] = {"a",
                                           "A",
                                           "e",
                                           "E",
                                           "-",
                                           " ",
                                           "s",
                                           "z",
                                           "0",
                                           ".",
                                           "\xC3\xA9",
                                           "\xC3\x89",
                                           "\xCC\x81",
                                           "\xD0\xBC",
                                           "\xD0\x9C",
                                           "\xD1\x91",
                                           "\xF0\x9F\x98\x80",
                                           "\xC3\x9F",
                                           "\xFF",
                                           "\xC3"};
  std::string text(random() % (maxLength + 1), ' ');
  if (gUtf8) {
    const std::size_t length = text.size();
    text.clear();
    for (std::size_t i = 0; i < length; ++i) text += kUtf8Chars[random() % std::size(kUtf8Chars)];
  }
  static const std::string kAsciiChars = "aAbBzZ09 -.'~_";
  for (char& c : text) {
    if (gAscii)
      c = random() % 8 == 0 ? static_cast<char>(0x20 + random() % 95)
                            : kAsciiChars[random() % kAsciiChars.size()];
    else if (!gUtf8)
      c = kChars[random() % kChars.size()];
  }
  if (gAscii && random() % 8 == 0) text += "\xE9";
  if (gAscii && random() % 3 == 0) text = std::string(8 + random() % 4, 'a') + text;
  // A quarter share a long run of one letter, so that sort keys agree in
  // many leading bytes and differ only near their ends.
  if (random() % 4 == 0) text = std::string(random() % 9, 'a') + text.substr(0, random() % 2);
  return text;
}

void Fill(TTestRecord& r, std::mt19937& random) {
  r.SetText(kName, RandomText(random, 14))
      .SetInt(kCode, static_cast<std::int32_t>(random() % 7) - 3)
      .SetText(kTag, RandomText(random, 4))
      .SetBlob(kMemo, RandomText(random, 6));
}

// The comparison of a search probe as written out in full: each key field's
// stored value read from the file and compared by CompareValues.
int ReferenceCompare(TTalcTableIO& table, const TFieldBuffers& buffers, const TListEntry& entry,
                     bool partial, int keyFields, int index) {
  const TTalcIndexDef& def = table.IndexDefs().Items(index);
  dataproc::TMemoryStream stored;
  int d = 0;
  for (std::size_t k = 0; k < def.FieldIndexes.size() && d == 0; ++k) {
    if (keyFields != 0 && static_cast<int>(k) >= keyFields) break;
    const int field = def.FieldIndexes[k];
    const TFieldBufferItem& item = buffers.Item(field);
    TValueView key = item.KeyValue();
    if (IsTextType(item.FieldType))
      key.size = CutAtCharacter(TextOfValue(key), item.Size - 1, table.TextCollation().Encoding());
    table.ReadFieldValue(stored, entry.slot, field);
    d = CompareValues(key, {stored.Memory(), stored.Bytes().size()}, partial,
                      def.Has(tiCaseInsensitive), static_cast<TFieldType>(item.FieldType),
                      table.TextCollation());
  }
  return def.Has(tiDescending) ? -d : d;
}

// The binary searches as written out in full over a comparison: bound -1
// stops at the first match met, 0 and 1 go on to the last or first match.
template <typename Compare>
TSearchResult ReferenceSearch(const TEntryList& list, int bound, Compare compare) {
  TSearchResult result;
  bool matched = false;
  int low = 0, high = static_cast<int>(list.size()) - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int d = compare(list[static_cast<std::size_t>(mid)]);
    if (d == 0) {
      result = {mid, 0};
      if (bound < 0) break;
      matched = true;
      (bound == 1 ? high : low) = bound == 1 ? mid - 1 : mid + 1;
      continue;
    }
    if (!matched) result = {mid, d > 0 ? 1 : -1};
    (d > 0 ? low : high) = d > 0 ? mid + 1 : mid - 1;
  }
  return result;
}

// Every key against every record, one comparison at a time (a search of a
// list of one entry reports the sign of the comparison), and whole searches
// of each order list.
void ExpectSearchesAsReference(TTalcTableIO& table, std::mt19937& random) {
  const TEntryList all = table.OrderList(0);
  for (int key = 0; key < 40; ++key) {
    TTestRecord probe(kFields);
    Fill(probe, random);
    // Some keys are leading parts of stored names, so partial searches hit.
    if (key % 3 == 0 && !all.empty()) {
      TTestRecord stored(kFields);
      table.ReadRecord(stored.Buffers(), all, static_cast<int>(random() % all.size()));
      probe.SetText(kName, stored.Text(kName).substr(0, random() % 4));
    }
    for (int index = 0; index < table.IndexDefs().Count(); ++index) {
      // Where a record with this key goes: behind the match, or where the
      // search ends.
      const TSearchResult at =
          ReferenceSearch(table.OrderList(index + 1), -1, [&](const TListEntry& e) {
            return ReferenceCompare(table, probe.Buffers(), e, false, 0, index);
          });
      EXPECT_EQ(table.InsertPosition(probe.Buffers(), index),
                at.code == -2 ? 0 : (at.code == -1 ? at.position : at.position + 1))
          << "key " << key << " index " << index;
      for (const bool partial : {false, true}) {
        for (const int keyFields : {0, 1}) {
          SCOPED_TRACE(::testing::Message() << "key " << key << " index " << index << " partial "
                                            << partial << " fields " << keyFields);
          for (const TListEntry& e : all) {
            const TSearchResult r =
                table.SearchIndex(probe.Buffers(), {e}, partial, keyFields, index);
            ASSERT_EQ(r.code,
                      ReferenceCompare(table, probe.Buffers(), e, partial, keyFields, index))
                << "slot " << e.slot;
          }
          const TEntryList& list = table.OrderList(index + 1);
          for (const int bound : {-1, 0, 1}) {  // SearchIndex, last, first
            auto compare = [&](const TListEntry& e) {
              return ReferenceCompare(table, probe.Buffers(), e, partial, keyFields, index);
            };
            const TSearchResult want = ReferenceSearch(list, bound, compare);
            const TSearchResult got =
                bound < 0 ? table.SearchIndex(probe.Buffers(), list, partial, keyFields, index)
                          : table.SearchIndexBound(probe.Buffers(), list, partial, keyFields,
                                                   bound == 1, index);
            EXPECT_EQ(got.code, want.code) << "bound " << bound;
            EXPECT_EQ(got.position, want.position) << "bound " << bound;
          }
        }
      }
    }
  }
}

TEST(TableSearch, CachedKeysCompareAsTheStoredValues) {
  TMemoryDatabase db(testing::NewDatabaseBytes({{"table", kFields, kIndexes}}));
  std::mt19937 random(7);
  TTestRecord r(kFields);
  for (int n = 0; n < 120; ++n) {
    Fill(r, random);
    db.Table().AppendRecord(r.Buffers(), false);
  }
  ExpectSearchesAsReference(db.Table(), random);

  // Changed and deleted records: their kept keys must not outlive them.
  for (int n = 0; n < 40; ++n) {
    const int count = static_cast<int>(db.Table().OrderList(0).size());
    Fill(r, random);
    if (n % 4 == 3)
      db.Table().DeleteRecord(static_cast<int>(random() % count), false);
    else
      db.Table().UpdateRecord(r.Buffers(), static_cast<int>(random() % count), false);
  }
  ExpectSearchesAsReference(db.Table(), random);
  for (int index = 0; index < db.Table().IndexDefs().Count(); ++index) {
    const TEntryList& list = db.Table().OrderList(index + 1);
    for (std::size_t p = 1; p < list.size(); ++p) {
      // The order lists, kept in step through the cached comparisons, are
      // in order by the reference comparison.
      TTestRecord before(kFields);
      db.Table().ReadRecord(before.Buffers(), list, static_cast<int>(p) - 1);
      EXPECT_LE(ReferenceCompare(db.Table(), before.Buffers(), list[p], false, 0, index), 0)
          << "index " << index << " position " << p;
    }
  }
}

// The same over a UTF-8 file: partial keys count characters, and texts cut
// to their field end at a character boundary on both sides.
TEST(TableSearch, Utf8KeysCompareAsTheStoredValues) {
  TDatabaseDesign design;
  design.tables = {{"table", kFields, kIndexes}};
  design.extension = TExtensionRecord{};
  const std::vector<std::uint8_t> image = BuildDatabaseImage(design);
  TMemoryDatabase db(std::string(image.begin(), image.end()));
  ASSERT_EQ(db.Table().TextCollation().Encoding(), TTextEncoding::kUtf8);
  gUtf8 = true;
  std::mt19937 random(11);
  TTestRecord r(kFields);
  for (int n = 0; n < 120; ++n) {
    Fill(r, random);
    db.Table().AppendRecord(r.Buffers(), false);
  }
  ExpectSearchesAsReference(db.Table(), random);
  gUtf8 = false;
}

// The same with mostly ASCII texts, in more searches than a table makes
// without sort keys at first: ASCII keys against ASCII records, records with
// an accented letter, and texts that agree beyond the leading characters.
TEST(TableSearch, AsciiKeysCompareAsTheStoredValues) {
  TMemoryDatabase db(testing::NewDatabaseBytes({{"table", kFields, kIndexes}}));
  gAscii = true;
  std::mt19937 random(13);
  TTestRecord r(kFields);
  for (int n = 0; n < 150; ++n) {
    Fill(r, random);
    db.Table().AppendRecord(r.Buffers(), false);
  }
  ExpectSearchesAsReference(db.Table(), random);
  gAscii = false;
}

// A key given as another type than its field is compared as that type.
TEST(TableSearch, KeyOfAnotherTypeComparesAsItsType) {
  TMemoryDatabase db(testing::NewDatabaseBytes({{"table", kFields, kIndexes}}));
  TTestRecord r(kFields);
  for (const int code : {-2, 5, 9}) db.Table().AppendRecord(r.SetInt(kCode, code).Buffers(), false);
  // code as Largeint: 8 bytes, the stored 4 read as if zero-padded.
  std::int64_t wide = 5;
  TFieldBuffers key;
  for (int f = 0; f < static_cast<int>(kFields.size()); ++f) {
    if (f == kCode)
      key.Add(&wide, ftLargeint, 8);
    else
      key.Add(nullptr, kFields[static_cast<std::size_t>(f)].type, 0);
  }
  const int byCodeTag = 3;
  for (const TListEntry& e : db.Table().OrderList(0)) {
    const TSearchResult got = db.Table().SearchIndex(key, {e}, false, 1, byCodeTag);
    EXPECT_EQ(got.code, ReferenceCompare(db.Table(), key, e, false, 1, byCodeTag));
  }
}

}  // namespace
}  // namespace talcdb
