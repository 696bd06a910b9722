// Field values read from record buffers: every stored type, dates converted
// both ways (day numbers and milliseconds in the buffer, days since
// 1899-12-30 outside), and searches on non-text keys.
#include <gtest/gtest.h>

#include <cstring>

#include "talcdb/dataset/dataset_test_files.h"
#include "talcdb/dataset/talc_table.h"
#include "talcdb/format/date_text.h"

namespace talcdb {
namespace {

// Checks that typed values survive the path from record buffer to field object and back, and that
// search keys take the same conversion as assignments. The first test writes raw bytes through
// table storage, below the field objects, then reopens the file as a dataset and reads it through
// them. The second works through the dataset alone, where the same overlong text is an error or a
// usable key depending on the dataset's state. The position of a column in this list is the field
// number that the writes and the index definition use.
const std::vector<TFieldEntry> kFields = {
    {"d", ftDate, 0, false},     {"t", ftTime, 0, false},     {"dt", ftDateTime, 0, false},
    {"i", ftInteger, 0, false},  {"s", ftSmallint, 0, false}, {"w", ftWord, 0, false},
    {"b", ftBoolean, 0, false},  {"f", ftFloat, 0, false},    {"l", ftLargeint, 0, false},
    {"name", ftString, 8, false}};

// Copies the value's bytes unconverted, so T must have exactly the width and encoding the column
// stores; a wider type would write past the field's place.
template <typename T>
void Put(testing::TTestRecord& r, int f, T value) {
  std::memcpy(r.Value(f).data(), &value, sizeof value);
}

// Member types match the stored widths: 32-bit day and millisecond counts, a double of
// milliseconds for the date-time and 16 bits for the boolean.
struct Row {
  std::int32_t day, ms;
  double dateTime;
  std::int32_t i;
  std::int16_t s;
  std::uint16_t w;
  std::int16_t b;
  double f;
  std::int64_t l;
  const char* name;
};

TEST(FieldValues, StoredValuesReadThroughTheFieldObjects) {
  const auto kY2k = static_cast<std::int32_t>(DayNumberFromDate({2000, 1, 1}));
  testing::TScratchDir dir;
  const std::string path = dir.File("values.tdb");
  TDatabaseDesign design;
  design.tables.push_back({"values", kFields, {{"byday", 0, {0}, 0, 0}}});
  CreateDatabaseFile(path, design);
  // Day 693594 is 1899-12-30, the zero of the outside count. 45296000 ms is 12:34:56 (45296 s = 12
  // * 3600 + 34 * 60 + 56). The last row holds dates and times out of range, which must read as
  // day zero and midnight, and a boolean of 5, which must read as True.
  const Row rows[] = {
      {693594, 0, 693594 * 86400000.0, -7, -2, 65535, 1, 2.5, 1LL << 40, "zero"},
      {kY2k, 45296000, kY2k * 86400000.0 + 45296000, 42, 300, 7, 0, -0.25, -3, "y2k"},
      {0, -5, -1.0, 0, 0, 0, 5, 0, 0, "damaged"},
  };
  {
    TTalcDBFileIO file;
    file.Open(path, mtDisk, false, false);
    TTalcTableIO table(file, "values");
    table.Open();
    for (const Row& row : rows) {
      testing::TTestRecord r(kFields);
      Put(r, 0, row.day);
      Put(r, 1, row.ms);
      Put(r, 2, row.dateTime);
      Put(r, 3, row.i);
      Put(r, 4, row.s);
      Put(r, 5, row.w);
      Put(r, 6, row.b);
      Put(r, 7, row.f);
      Put(r, 8, row.l);
      r.SetText(9, row.name);
      table.AppendRecord(r.Buffers(), false);
    }
    table.Close();
    file.Flush();
  }
  TTalcTable table;
  table.SetDatabaseName(path);
  table.SetTableName("values");
  table.Open();
  struct Expect {
    const char* name;
    const char* date;
    const char* time;
    const char* dateTime;
    double dateDays;
    const char* ints;  // i s w b f l as text
  } const expected[] = {
      {"zero", "1899-12-30", "00:00:00", "1899-12-30 00:00:00", 0,
       "-7 -2 65535 True 2.5 1099511627776"},
      {"y2k", "2000-01-01", "12:34:56", "2000-01-01 12:34:56", 36526, "42 300 7 False -0.25 -3"},
      {"damaged", "1899-12-30", "00:00:00", "1899-12-30 00:00:00", 0, "0 0 0 True 0 0"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    // Asserted, not expected: the reads below mean nothing unless the cursor stands on this row.
    ASSERT_TRUE(table.FindByValues("name", std::string(e.name)));
    EXPECT_EQ(table.FieldByName("d").AsString(), e.date);
    EXPECT_EQ(table.FieldByName("t").AsString(), e.time);
    EXPECT_EQ(table.FieldByName("dt").AsString(), e.dateTime);
    EXPECT_DOUBLE_EQ(table.FieldByName("d").AsFloat(), e.dateDays);
    std::string ints;
    for (const char* f : {"i", "s", "w", "b", "f", "l"})
      ints += (ints.empty() ? "" : " ") + table.FieldByName(f).AsString();
    EXPECT_EQ(ints, e.ints);
  }
  // Keys of other types are converted into the buffer as any assignment.
  ASSERT_TRUE(table.FindByValues("d", 36526.0));  // through the index on d
  EXPECT_EQ(table.FieldByName("name").AsString(), "y2k");
  ASSERT_TRUE(table.FindByValues("i;s", TVariantArray{std::int64_t{-7}, std::int64_t{-2}}));
  EXPECT_EQ(table.FieldByName("name").AsString(), "zero");
  // The first value matches "zero" but the second does not; a record is found only when both
  // agree.
  EXPECT_FALSE(table.FindByValues("i;s", TVariantArray{std::int64_t{-7}, std::int64_t{3}}));
  EXPECT_DOUBLE_EQ(table.FieldByName("t").AsFloat(), 0.0);  // the cursor stayed on "zero"
  // The text does not parse as a number, so the conversion raises before any record is compared.
  EXPECT_EQ(testing::DatabaseErrorOf([&] { table.FindByValues("i", std::string("seven")); }),
            "'seven' is not a valid value for field 'i'");
  EXPECT_EQ(table.State(), dsBrowse);
}

// A text too long for its field is refused when it is to be stored, never
// cut; as a search key it is compared as the field would hold it.
TEST(FieldValues, TextsLongerThanTheirFieldAreRefusedForRecords) {
  testing::TScratchDir dir;
  const std::string path = dir.File("texts.tdb");
  TDatabaseDesign design;
  design.tables.push_back({"texts", {{"name", ftString, 8, false}}, {{"byname", 0, {0}, 0, 0}}});
  CreateDatabaseFile(path, design);
  TTalcTable table;
  table.SetDatabaseName(path);
  table.SetTableName("texts");
  table.Open();
  table.Append();
  // Exactly 8 bytes, the most the field takes: only a longer text is refused.
  table.FieldByName("name").SetAsString("12345678");
  table.Post();
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"123456789", "A value of 9 bytes is longer than field 'name', whose limit is 8 bytes"},
      {"a much longer name",
       "A value of 18 bytes is longer than field 'name', whose limit is 8 bytes"},
  };
  for (const auto& c : cases) {
    table.Append();
    EXPECT_EQ(testing::DatabaseErrorOf([&] { table.FieldByName("name").SetAsString(c.text); }),
              c.error);
    table.Cancel();
    // Edit needs a current record; on an empty dataset it would begin an insert, and the edit
    // state would go untested.
    table.First();
    table.Edit();
    EXPECT_EQ(testing::DatabaseErrorOf([&] { table.FieldByName("name").SetAsString(c.text); }),
              c.error);
    table.Cancel();
  }
  // The cancelled appends left nothing behind.
  EXPECT_EQ(table.RecordCount(), 1);
  table.First();
  EXPECT_EQ(table.FieldByName("name").AsString(), "12345678");
  // In browse state the key is cut to 8 bytes, "12345678", and so equals the stored text.
  EXPECT_TRUE(table.FindByValues("name", std::string("123456789")));
}
}  // namespace
}  // namespace talcdb
