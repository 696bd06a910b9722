// Filters narrowed through an index give exactly the records that
// evaluating every record gives, whatever the index (case-sensitive or not,
// descending, on a text or a number), the file's collation and encoding,
// and the filter options; and they read fewer records where they can.
#include <gtest/gtest.h>

#include <optional>

#include "talcdb/dataset/dataset_test_files.h"
#include "talcdb/dataset/talc_table.h"
#include "text/text_encoding.h"

namespace talcdb {
namespace {

using testing::TScratchDir;
using testing::TTestRecord;

// Words that sit at the edges of ranges: letter case, accents, prefixes of
// each other, the empty text, contractions of some collations ("aa" in
// Danish, "ch" in Slovak), a combining mark after a prefix, and Cyrillic
// (UTF-8 files only).
const char* const kWords[] = {"sun",
                              "Sun",
                              "SUN",
                              "sunday",
                              "Sunny",
                              "sunn\u0308",
                              "sup",
                              "supper",
                              "su",
                              "",
                              "s\u00fcd",
                              "stra\u00dfe",
                              "Strasse",
                              "aal",
                              "Aaron",
                              "abc",
                              "apple",
                              "Apple",
                              "zebra",
                              "ch\u00e1ta",
                              "chata",
                              "cesta",
                              "hora",
                              "\u00e9t\u00e9",
                              "ete",
                              "\u00c9t\u00e9",
                              "123",
                              "12",
                              "2",
                              "i\u0307",
                              "\u0131s",
                              "\u017fun",
                              "\u0441\u043e\u043d",
                              "\u0421\u041e\u041d",
                              "\u0441\u043e\u043d\u0446\u0435",
                              "x%y",
                              "x_y",
                              "sun sun"};

struct TFileKind {
  const char* name;
  std::optional<TExtensionRecord> extension;  // none: a legacy Windows-1252 file
};

// A file that records the collator's version vouches for its index order:
// an index's range is then found along the chain as the file holds it, not
// in an order checked and sorted in memory.
std::vector<TFileKind> FileKinds() {
  auto utf8 = [](const char* collation, bool vouched) {
    TExtensionRecord e;
    e.encoding = TTextEncoding::kUtf8;
    e.collation = collation;
    if (vouched) e.collatorVersion = CollationFor(collation, TTextEncoding::kUtf8).Version();
    return std::optional<TExtensionRecord>(e);
  };
  return {{"legacy", std::nullopt},        {"root", utf8("root", false)},
          {"da", utf8("da", false)},       {"sk", utf8("sk", false)},
          {"de", utf8("de", false)},       {"root-vouched", utf8("root", true)},
          {"da-vouched", utf8("da", true)}};
}

// A text in the file's encoding; nullopt when it cannot be held.
std::optional<std::string> Stored(const std::string& utf8, const TFileKind& kind) {
  std::string out;
  if (!Utf8ToStored(utf8, kind.extension ? kind.extension->encoding : TTextEncoding::kWindows1252,
                    out))
    return std::nullopt;
  return out;
}

// Table "t": word String 40, n Integer, note Memo; index "w" on word with
// the given options, index "n" on n. A few records are deleted.
std::string MakeFile(const TScratchDir& dir, const TFileKind& kind, std::uint8_t options) {
  const std::string path = dir.File(std::string(kind.name) + std::to_string(options) + ".tdb");
  const std::vector<TFieldEntry> fields = {
      {"word", ftString, 40, false}, {"n", ftInteger, 0, false}, {"note", ftMemo, 0, false}};
  TDatabaseDesign design;
  design.extension = kind.extension;
  design.tables.push_back({"t", fields, {{"w", options, {0}, 0, 0}, {"n", 0, {1}, 0, 0}}});
  CreateDatabaseFile(path, design);
  TTalcDBFileIO file;
  file.Open(path, mtDisk, false, false);
  {
    TTalcTableIO table(file, "t");
    table.Open();
    int n = 0;
    for (const char* word : kWords) {
      const std::optional<std::string> text = Stored(word, kind);
      if (!text) continue;
      ++n;
      TTestRecord record(fields);
      record.SetText(0, *text).SetInt(1, (n * 7) % 11 - 3).SetBlob(2, "note " + std::to_string(n));
      table.AppendRecord(record.Buffers(), false);
    }
    // Deleted records stay in the index chains, which readers step over.
    for (int position = n - 3; position > 0; position -= 4) table.DeleteRecord(position, false);
    table.Close();
  }
  file.Flush();
  file.Close();
  return path;
}

struct TCase {
  const char* filter;
  bool narrows;  // reads fewer records than the table holds (options 0)
};

const TCase kCases[] = {
    {"word >= 'sun' AND word < 'sup'", true},
    {"word = 'sun'", true},
    {"'sun' = word", true},
    {"word > 'sun'", true},
    {"word <= 'Apple'", true},
    {"'b' > word", true},
    {"word >= 'a' AND word <= 'b' AND note LIKE '%1%'", true},
    {"word = ''", true},
    {"word < ''", true},
    {"word = 'SUN' AND n > 0", true},
    {"word LIKE 'su%'", true},
    {"word LIKE 'sun%'", true},
    {"word LIKE 'sun'", true},
    {"word LIKE 'Sun%'", true},
    {"word LIKE 'a%'", false},  // Danish "aa" follows "z"
    {"word LIKE 'c%'", false},  // Slovak "ch" follows "h"
    {"word LIKE 'x\\%%'", false},
    {"word LIKE 'x_%'", false},
    {"word LIKE '\u00e9t%'", false},
    {"word LIKE '\u0441\u043e%'", false},
    {"word LIKE '%un'", false},
    {"word LIKE '_un%'", false},
    {"word = 'sun*'", false},
    {"word >= 'sun*' AND word < 'sup'", false},
    {"word = 'sun' OR word = 'abc'", false},
    {"NOT word = 'sun'", false},
    {"word IN ('sun', 'abc')", false},
    {"UPPER(word) = 'SUN'", false},
    {"n = 2", true},
    {"n >= 0 AND n < 3 AND word > 'a'", true},
    {"n > 2.5", true},
    {"2 <= n", true},
    {"word = '\u0441\u043e\u043d'", false},
    {"word >= '12' AND word <= '2'", false},
};

// The words the filter accepts, in cursor order; reads: records evaluated.
std::string FilteredWords(TTalcTable& table, const std::string& filter, FilterOptionSet options,
                          bool everyRecord, int* reads) {
  table.SetFiltered(false);
  // OnFilterRecord is asked about every record, so no index narrows then.
  if (everyRecord)
    table.OnFilterRecord = [](TDataSet&, bool&) {};
  else
    table.OnFilterRecord = nullptr;
  table.SetFilterOptions(options);
  table.SetFilter(filter);
  table.SetFiltered(true);
  if (reads != nullptr) *reads = table.FilterRecordsRead();
  std::string out;
  for (table.First(); !table.Eof(); table.Next()) out += table.Fields(0).AsString() + "|";
  return out;
}

TEST(FilterIndexRange, NarrowedResultEqualsTheEvaluationOfEveryRecord) {
  TScratchDir dir;
  int narrowedRuns = 0;
  for (const TFileKind& kind : FileKinds()) {
    for (const std::uint8_t options :
         {std::uint8_t{0}, std::uint8_t{tiCaseInsensitive}, std::uint8_t{tiDescending},
          std::uint8_t{tiCaseInsensitive | tiDescending}}) {
      const std::string path = MakeFile(dir, kind, options);
      for (const char* order : {"w", "n", ""}) {
        TTalcTable table;
        table.SetDatabaseName(path);
        table.SetTableName("t");
        table.SetIndexName(order);
        table.Open();
        const int total = table.RecordCount();
        for (const TCase& c : kCases) {
          const std::optional<std::string> filter = Stored(c.filter, kind);
          if (!filter) continue;
          for (const FilterOptionSet filterOptions :
               {FilterOptionSet{}, FilterOptionSet{FilterOption::CaseInsensitive},
                FilterOptionSet{FilterOption::NoPartialCompare},
                FilterOption::CaseInsensitive | FilterOption::NoPartialCompare}) {
            int reads = 0;
            const std::string narrowed =
                FilteredWords(table, *filter, filterOptions, false, &reads);
            const std::string full = FilteredWords(table, *filter, filterOptions, true, nullptr);
            ASSERT_EQ(narrowed, full)
                << kind.name << " index options " << int(options) << " order '" << order
                << "' filter " << c.filter << " filter options " << int(filterOptions.Bits());
            if (reads < total) ++narrowedRuns;
            if (filterOptions.Empty() && c.narrows && kind.extension &&
                std::string(kind.name) == "root") {
              EXPECT_LT(reads, total) << c.filter << " index options " << int(options);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(narrowedRuns, 0);
}

TEST(FilterIndexRange, CollationsWithContractionsKeepTheirPrefixesWhole) {
  // "aa" sorts after "z" in Danish, "ch" after "h" in Slovak: a range from
  // "a" or "c" would miss them, so those prefixes read every record.
  EXPECT_FALSE(CollationFor("da", TTextEncoding::kUtf8).PrefixRangeSafe(u"a"));
  EXPECT_FALSE(CollationFor("sk", TTextEncoding::kUtf8).PrefixRangeSafe(u"c"));
  EXPECT_TRUE(CollationFor("sk", TTextEncoding::kUtf8).PrefixRangeSafe(u"b"));
  // Slovak "ä" is a letter of its own after "a": "a" with a combining
  // diaeresis is a contraction.
  EXPECT_FALSE(CollationFor("sk", TTextEncoding::kUtf8).PrefixRangeSafe(u"a"));
  EXPECT_TRUE(CollationFor("root", TTextEncoding::kUtf8).PrefixRangeSafe(u"sun"));
  // A combining mark could be reordered with one that follows.
  EXPECT_FALSE(CollationFor("root", TTextEncoding::kUtf8).PrefixRangeSafe(u"e\u0301"));
  EXPECT_FALSE(CollationFor("root", TTextEncoding::kUtf8).PrefixRangeSafe(u""));
}

}  // namespace
}  // namespace talcdb
