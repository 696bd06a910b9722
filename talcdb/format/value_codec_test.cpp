// The value codec against the byte layouts of the file format: each type's
// exact text form to its stored bytes and back, refusals, the display form,
// the dates at the calendar's ends, short views and the data sets' days.
#include "talcdb/format/value_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "talcdb/format/value_text_form.h"

namespace talcdb {
namespace {

// Steps by three characters, two digits and a space, so the pairs must be separated by exactly one
// character: "FE FF" gives 254 and 255.
std::vector<std::uint8_t> Hex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// The view points into the vector and copies nothing, so the vector must outlive it. A temporary
// passed in lasts until the end of the full expression, which is enough for a check on one line.
TValueView View(const std::vector<std::uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }

template <typename T>
std::vector<std::uint8_t> Native(T value) {
  // The bytes come out in the machine's own order, which is the stored order on a little-endian
  // machine.
  std::vector<std::uint8_t> out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

// Bytes as the format describes them: little-endian integers, binary64.
TEST(ValueCodec, ExactTextRoundTripsThroughTheStoredBytes) {
  // The bytes are written out by hand so that the codec is not checked against itself.
  // 12:34:56.789 is 45296789 ms, hex 02B32C95, stored low byte first as 95 2C B3 02. Day 1 is the
  // first date, which leaves all zero bytes free to mean an empty date or date-time; for a time
  // the same bytes are midnight.
  const struct {
    TFieldType type;
    const char* text;
    const char* bytes;
  } cases[] = {
      {ftSmallint, "-2", "FE FF"},
      {ftSmallint, "-32768", "00 80"},
      {ftSmallint, "32767", "FF 7F"},
      {ftWord, "65535", "FF FF"},
      {ftWord, "0", "00 00"},
      {ftBoolean, "True", "01 00"},
      {ftBoolean, "False", "00 00"},
      {ftInteger, "-7", "F9 FF FF FF"},
      {ftInteger, "2147483647", "FF FF FF 7F"},
      {ftInteger, "-2147483648", "00 00 00 80"},
      {ftAutoInc, "42", "2A 00 00 00"},
      {ftLargeint, "-9223372036854775808", "00 00 00 00 00 00 00 80"},
      {ftLargeint, "1099511627776", "00 00 00 00 00 01 00 00"},
      {ftFloat, "2.5", "00 00 00 00 00 00 04 40"},
      {ftFloat, "-0.25", "00 00 00 00 00 00 D0 BF"},
      {ftCurrency, "1.25", "00 00 00 00 00 00 F4 3F"},
      {ftDate, "0001-01-01", "01 00 00 00"},
      {ftDate, "1899-12-30", "5A 95 0A 00"},
      {ftDate, "9999-12-31", "DB B9 37 00"},
      {ftDate, "", "00 00 00 00"},  // never set
      {ftTime, "00:00:00.000", "00 00 00 00"},
      {ftTime, "12:34:56.789", "95 2C B3 02"},
      {ftTime, "23:59:59.999", "FF 5B 26 05"},
      {ftDateTime, "0001-01-01 00:00:00.000", "00 00 00 00 70 99 94 41"},
      {ftDateTime, "1899-12-30 12:34:56.789", "80 4A C2 DD 5E 40 CB 42"},
      {ftDateTime, "9999-12-31 23:59:59.999", "F0 FF 30 97 AE EF F1 42"},
      {ftDateTime, "", "00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " '" + c.text + "'");
    const std::vector<std::uint8_t> expected = Hex(c.bytes);
    // A declared size of 0 will do, since none of these types takes its width from the field.
    EXPECT_EQ(StoredWidth(c.type, 0), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(LayoutWidth(ValueLayoutOf(c.type)), expected.size());
    // No expected value contains the byte CC, so a byte the parser fails to write shows up in the
    // comparison.
    std::vector<std::uint8_t> bytes(expected.size(), 0xCC);
    // A refused text ends the whole test here, because the buffer would hold nothing worth
    // comparing.
    ASSERT_TRUE(ParseValueText(c.type, c.text, bytes.data()));
    EXPECT_EQ(bytes, expected);
    // Formats the expected bytes, not the parsed ones, so that a parsing error cannot be hidden by
    // a matching formatting error.
    EXPECT_EQ(ValueText(c.type, View(expected), TValueTextForm::kExact), c.text);
  }
}

TEST(ValueCodec, TextsThatAreNoValueOfTheTypeAreRefused) {
  // The integer cases lie just past each end of the range, or carry stray characters. 2023 is no
  // leap year, so February 29 fails, and a fraction of a second needs all three digits. Empty text
  // is refused for a time, though a date takes it as never set. The last four types refuse any
  // text tried here because they have no parsed form.
  const struct {
    TFieldType type;
    const char* text;
  } cases[] = {
      {ftSmallint, "32768"},
      {ftSmallint, "-32769"},
      {ftWord, "-1"},
      {ftWord, "65536"},
      {ftInteger, "2147483648"},
      {ftInteger, ""},
      {ftInteger, " 1"},
      {ftInteger, "1x"},
      {ftInteger, "1.0"},
      {ftLargeint, "9223372036854775808"},
      {ftBoolean, "true"},
      {ftBoolean, "1"},
      {ftFloat, "nan"},
      {ftFloat, "inf"},
      {ftFloat, "1e400"},
      {ftFloat, ""},
      {ftDate, "2023-02-29"},
      {ftDate, "0000-12-31"},
      {ftDate, "2023-13-01"},
      {ftDate, "2023-1-01"},
      {ftDate, "10000-01-01"},
      {ftTime, "24:00:00"},
      {ftTime, "12:60:00"},
      {ftTime, "12:00"},
      {ftTime, "12:00:00.5"},
      {ftTime, ""},
      {ftDateTime, "2023-01-01"},
      {ftDateTime, "2023-01-01T00:00:00"},
      {ftDateTime, "2023-02-30 00:00:00"},
      {ftWideString, "x"},
      {ftMemo, "x"},
      {ftBCD, "1"},
      {ftUnknown, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " '" + c.text + "'");
    // Eight bytes are the widest fixed layout, so a number or date accepted by mistake would still
    // be written inside the array.
    std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(ParseValueText(c.type, c.text, bytes));
    EXPECT_EQ(bytes[0], 1);  // left alone
    EXPECT_EQ(bytes[7], 8);
  }
  EXPECT_STREQ(ValueTextFormName(ftAutoInc), "AutoInc");
  EXPECT_STREQ(ValueTextFormName(ftBoolean), "True or False");
  // A type without a text form has no name for one, so callers must be ready for a null pointer.
  EXPECT_EQ(ValueTextFormName(ftMemo), nullptr);
}

TEST(ValueCodec, DisplayFormAndValuesOutsideTheCalendar) {
  // The sum is not the double nearest to 0.3: the exact form needs 17 digits to tell them apart,
  // while the display form shortens it to 0.3.
  const double tenth = 0.1 + 0.2;
  // 12:34:56.7896 on day 693594: the display form drops the fraction of the second, while the
  // exact form rounds it to .790.
  const double ms = 693594.0 * 86400000 + 45296789.6;
  // Both forms are empty for a day outside 1 to 3652059, for a time outside 0 to 86399999 ms and
  // for a date-time that is not finite. Blobs and types without a codec show nothing either.
  const struct {
    TFieldType type;
    std::vector<std::uint8_t> bytes;
    const char* display;
    const char* exact;
  } cases[] = {
      {ftFloat, Native(tenth), "0.3", "0.30000000000000004"},
      {ftCurrency, Native(5.0), "5", "5"},
      {ftFloat, Native(1e20), "1E+20", "1e+20"},
      {ftTime, Native<std::int32_t>(45296789), "12:34:56", "12:34:56.789"},
      {ftDateTime, Native(ms), "1899-12-30 12:34:56", "1899-12-30 12:34:56.790"},
      // The last millisecond of a day rounds into the next one when shown exactly.
      {ftDateTime, Native(2 * 86400000.0 - 0.4), "0001-01-01 23:59:59", "0001-01-02 00:00:00.000"},
      {ftDate, Native<std::int32_t>(0), "", ""},
      {ftDate, Native<std::int32_t>(-5), "", ""},
      {ftDate, Native<std::int32_t>(3652060), "", ""},  // 10000-01-01
      {ftTime, Native<std::int32_t>(-1), "", ""},
      {ftTime, Native<std::int32_t>(86400000), "", ""},
      {ftDateTime, Native(-1.0), "", ""},
      {ftDateTime, Native(std::numeric_limits<double>::quiet_NaN()), "", ""},
      {ftDateTime, Native(std::numeric_limits<double>::infinity()), "", ""},
      {ftDateTime, Native(3652060.0 * 86400000), "", ""},
      {ftDateTime, Native(1e300), "", ""},
      {ftString, {'a', 'b', 0, 'c'}, "ab", "ab"},
      {ftGuid, {'{', '1', '}'}, "{1}", "{1}"},
      {ftBoolean, Native<std::uint16_t>(0x100), "True", "True"},  // the whole word counts
      {ftBlob, {1, 2}, "", ""},
      {ftBytes, {1, 2}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + c.exact);
    EXPECT_EQ(ValueText(c.type, View(c.bytes), TValueTextForm::kDisplay), c.display);
    EXPECT_EQ(ValueText(c.type, View(c.bytes), TValueTextForm::kExact), c.exact);
  }
}

TEST(ValueCodec, ShortViewsReadAsZeroPaddedAndWritesWrap) {
  const std::uint8_t one[] = {0xFF};
  // The missing bytes are filled with zeros, not with the sign: FF becomes FF 00 00 00, which is
  // 255 and not -1. The same holds for the two-byte Smallint below.
  EXPECT_EQ(ReadInteger({one, 1}, ftInteger), 255);
  EXPECT_EQ(ReadInteger({one, 1}, ftSmallint), 255);
  // A null view must work for each reader, as it stands for a value with no bytes at all.
  EXPECT_EQ(ReadInteger({nullptr, 0}, ftLargeint), 0);
  EXPECT_EQ(ReadFloat64({nullptr, 0}), 0.0);
  EXPECT_FALSE(ReadBoolean({nullptr, 0}));
  EXPECT_EQ(TextOfValue({nullptr, 0}), "");
  EXPECT_EQ(ReadInteger({one, 1}, ftFloat), 0);  // no integer layout

  std::uint8_t bytes[8] = {};
  // 65535 keeps its low 16 bits, FF FF, which read back as -1 in a signed type.
  WriteInteger(ftSmallint, 65535, bytes);
  EXPECT_EQ(ReadInteger({bytes, 2}, ftSmallint), -1);
  WriteInteger(ftWord, -1, bytes);
  EXPECT_EQ(ReadInteger({bytes, 2}, ftWord), 65535);
  // The low 32 bits of 2^32 are all zero. The buffer still holds FF FF from the write before, so
  // reading 0 shows that the bytes were really overwritten.
  WriteInteger(ftInteger, std::int64_t{1} << 32, bytes);
  EXPECT_EQ(ReadInteger({bytes, 4}, ftInteger), 0);
}

TEST(ValueCodec, EveryTypeCodeHasOneConsistentCodec) {
  // Starts one below the first type code and ends one above the last, so both ends must get the
  // empty codec instead of reading outside the table.
  for (int type = -1; type <= ftFMTBcd + 1; ++type) {
    SCOPED_TRACE(type);
    const TValueCodec& codec = ValueCodecOf(type);
    EXPECT_EQ(codec.layout == TValueLayout::kNone, codec.kind == TValueKind::kNone);
    EXPECT_EQ(IsBlobType(type), codec.layout == TValueLayout::kBlob);
    // The width of a text field is the marker -1, which also counts as storable; only 0 means that
    // a table cannot hold the type.
    EXPECT_EQ(IsStorableType(type), codec.width != 0);
    // Texts and blobs give 0 here, so their stored widths are checked one by one after the loop.
    const std::size_t fixed = LayoutWidth(codec.layout);
    if (fixed > 0) {
      EXPECT_EQ(StoredWidth(type, 0), static_cast<std::int64_t>(fixed));
    }
  }
  EXPECT_EQ(StoredWidth(ftMemo, 0), 20);
  // Ten declared characters and the closing zero byte make 11. A negative declared size gives -1,
  // the same answer as a type that is never stored.
  EXPECT_EQ(StoredWidth(ftString, 10), 11);
  EXPECT_EQ(StoredWidth(ftString, -1), -1);
  EXPECT_EQ(StoredWidth(ftWideString, 10), -1);  // held in memory, never stored
  // A memo type must be both a blob and text: OraBlob fails on the second condition, String on the
  // first.
  EXPECT_TRUE(IsMemoType(ftOraClob));
  EXPECT_FALSE(IsMemoType(ftOraBlob));
  EXPECT_FALSE(IsMemoType(ftString));
}

// Days since 1899-12-30 with the time as the fraction, as the data sets
// hand dates around, against the stored day numbers and milliseconds.
TEST(ValueCodec, DataSetDaysConvertBothWays) {
  // Day 693594 is the zero of the data sets' scale, so day 1 becomes 1 - 693594 = -693593 and the
  // last day, 3652059, becomes 2958465.
  const struct {
    TFieldType type;
    std::vector<std::uint8_t> stored;
    double days;
  } cases[] = {
      {ftDate, Native<std::int32_t>(693594), 0.0},
      {ftDate, Native<std::int32_t>(1), -693593.0},
      {ftDate, Native<std::int32_t>(3652059), 2958465.0},
      {ftTime, Native<std::int32_t>(43200000), 0.5},
      {ftTime, Native<std::int32_t>(0), 0.0},
      {ftDateTime, Native(693595.0 * 86400000 + 43200000), 1.5},
      {ftDateTime, Native(1.0 * 86400000), -693593.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + std::to_string(c.days));
    // Whole and half days are exact in binary, so the doubles can be compared for equality without
    // a tolerance.
    EXPECT_EQ(DaysOfStoredDate(c.type, View(c.stored)), c.days);
    std::vector<std::uint8_t> back(c.stored.size(), 0xCC);
    StoreDays(c.type, c.days, back.data());
    EXPECT_EQ(back, c.stored);
  }
  // Values before day 1 or negative times read as day zero.
  EXPECT_EQ(DaysOfStoredDate(ftDate, View(Native<std::int32_t>(0))), 0.0);
  EXPECT_EQ(DaysOfStoredDate(ftTime, View(Native<std::int32_t>(-5))), 0.0);
  EXPECT_EQ(DaysOfStoredDate(ftDateTime, View(Native(-1.0))), 0.0);
  // NaN is not less than day 1, so this case passes only through the check for finite values.
  EXPECT_EQ(DaysOfStoredDate(ftDateTime, View(Native(std::nan("")))), 0.0);
  // A date keeps its day and a time its milliseconds, rounded to whole ones.
  std::int32_t day = 0;
  // 1.75 is 18:00 on day 693595; the day is rounded down, not to the nearest one.
  StoreDays(ftDate, 1.75, &day);
  EXPECT_EQ(day, 693595);
  std::int32_t ms = 0;
  // The whole day is dropped and 0.75 * 86400000 = 64800000 ms remains.
  StoreDays(ftTime, 1.75, &ms);
  EXPECT_EQ(ms, 64800000);
  StoreDays(ftTime, 0.5 + 0.4 / 86400000, &ms);
  EXPECT_EQ(ms, 43200000);
  // Without rounding, 43199999.6 ms would be cut to 43199999; 0.4 ms to either side of noon has to
  // give noon.
  StoreDays(ftTime, 0.5 - 0.4 / 86400000, &ms);
  EXPECT_EQ(ms, 43200000);
  // A date counts from day 0, so day 2 is 172800000 ms, the midnight at which it begins.
  EXPECT_EQ(static_cast<double>(MillisecondsOf(View(Native<std::int32_t>(2)), ftDate)),
            2.0 * 86400000);
}

}  // namespace
}  // namespace talcdb
