/*
 * Exercises text normalisation and display text on local variables, without a database, and checks
 * the calendar conversion in both directions. The items only point at those locals, so each local
 * has to outlive the item that uses it.
 */
#include "talcdb/storage/field_buffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "talcdb/format/date_text.h"
#include "talcdb/format/field_type.h"
#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {
namespace {

TEST(NormaliseTexts, TruncatesAndZeroFillsTextsOnly) {
  std::uint8_t full[6];
  std::memcpy(full, "abcdef", 6);  // declared size 5, no zero byte
  std::uint8_t shorter[6];
  std::memcpy(shorter, "ab\0xyz", 6);  // junk behind the zero byte
  std::uint8_t fixed[4];
  std::memcpy(fixed, "wxyz", 4);
  std::int32_t number = 0x41424344;  // an integer is not touched
  TFieldBuffers buffers;
  buffers.Add(full, ftString, 6);
  buffers.Add(shorter, ftString, 6);
  buffers.Add(fixed, ftFixedChar, 4);
  buffers.Add(&number, ftInteger, 4);
  // Stands for a field without an object: there is no memory behind it, so normalising must pass
  // over it.
  buffers.Add(nullptr, 0, 0).Active = false;
  NormaliseTexts(buffers);
  // The expected strings are built with explicit lengths, so the zero bytes are compared too and
  // not taken as the end.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(full), 6), std::string("abcde\0", 6));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(shorter), 6), std::string("ab\0\0\0\0", 6));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(fixed), 4), std::string("wxy\0", 4));
  EXPECT_EQ(number, 0x41424344);
}

// Shows the raw bytes of value as a field of the given type. T sets the item's Size, so it has to
// be as wide as the stored form of that type.
template <typename T>
std::string TextOf(TFieldType type, T value) {
  TFieldBufferItem item(&value, type, sizeof(T));
  return item.ValueAsText();
}

TEST(ValueAsText, EveryType) {
  char text[11] = "hello";
  EXPECT_EQ(TFieldBufferItem(text, ftString, 11).ValueAsText(), "hello");
  EXPECT_EQ(TextOf<std::int16_t>(ftBoolean, 2), "True");
  EXPECT_EQ(TextOf<std::int16_t>(ftBoolean, 0), "False");
  EXPECT_EQ(TextOf<std::int16_t>(ftBoolean, 0x100),
            "True");  // the whole word counts, not its low byte
  EXPECT_EQ(TextOf<std::uint16_t>(ftWord, 0xFFFF), "65535");
  EXPECT_EQ(TextOf<std::int16_t>(ftSmallint, -7), "-7");
  EXPECT_EQ(TextOf<std::int32_t>(ftAutoInc, 42), "42");
  EXPECT_EQ(TextOf<std::int64_t>(ftLargeint, -9000000000LL), "-9000000000");
  EXPECT_EQ(TextOf<double>(ftFloat, 2.5), "2.5");
  EXPECT_EQ(TextOf<double>(ftCurrency, 5.0), "5");
  EXPECT_EQ(TextOf<std::int32_t>(ftDate, 693594), "1899-12-30");
  EXPECT_EQ(TextOf<std::int32_t>(ftDate, 1), "0001-01-01");
  // The extra 250 milliseconds do not show, as the text ends at whole seconds.
  EXPECT_EQ(TextOf<std::int32_t>(ftTime, 13 * 3600000 + 5 * 60000 + 9000 + 250), "13:05:09");
  // Day 693594 in milliseconds plus one hour: the division by a day gives the date, the remainder
  // 01:00:00.
  EXPECT_EQ(TextOf<double>(ftDateTime, 693594.0 * 86400000 + 3600000), "1899-12-30 01:00:00");
  // Values that are no date or time give the empty text, never an error.
  EXPECT_EQ(TextOf<std::int32_t>(ftDate, -5), "");
  // One past the last millisecond of a day, 86399999, and so the first value refused.
  EXPECT_EQ(TextOf<std::int32_t>(ftTime, 86400000), "");
  EXPECT_EQ(TextOf<double>(ftDateTime, std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(TextOf<std::int32_t>(ftBytes, 1), "");
  EXPECT_EQ(TFieldBufferItem(nullptr, ftInteger, 0).ValueAsText(), "");
}

TEST(ValueAsText, BlobTextStopsAtZeroAndNeverLoads) {
  TOptimBlobStream blob;
  // The explicit count of 9 takes in the zero byte and "rest". The text ends at the zero, while
  // the comparison bytes cover all nine.
  blob.Write("memo\0rest", 9);
  TFieldBuffers buffers;
  TFieldBufferItem& item = buffers.Add(&blob, ftMemo, 0);
  EXPECT_TRUE(item.IsBlobType());
  EXPECT_EQ(item.BlobStream(), &blob);
  EXPECT_EQ(item.ValueAsText(), "memo");
  EXPECT_EQ(item.KeyValue().size, 9u);
  // A stream that still waits for its load is read as it stands.
  TOptimBlobStream pending;
  // A locator other than 0 leaves a load pending, but no file is attached here, so the text has to
  // come from the empty memory alone.
  pending.SetSource(5000, false, false);
  EXPECT_EQ(TFieldBufferItem(&pending, ftBlob, 0).ValueAsText(), "");
  EXPECT_FALSE(pending.Loaded());
}

// The cases take in both ends of the supported years and the leap rules. 1900 has no 29 February,
// so 1 March lies 61 days after 1899-12-30: 693594 + 61 = 693655.
TEST(DateText, DayNumbersRoundTrip) {
  const struct {
    TCivilDate date;
    std::int64_t day;
  } cases[] = {{{1, 1, 1}, 1},          {{1899, 12, 30}, 693594}, {{1900, 3, 1}, 693655},
               {{2000, 2, 29}, 730179}, {{2024, 12, 31}, 739251}, {{9999, 12, 31}, 3652059}};
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumberFromDate(c.date), c.day);
    TCivilDate back = DateFromDayNumber(c.day);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
  }
}

}  // namespace
}  // namespace talcdb
