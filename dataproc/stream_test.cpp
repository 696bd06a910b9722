/*
 * Exercises the memory stream's position, growth and error rules, then the base class's own Size,
 * CopyFrom and WriteBuffer. Most tests start from a short literal, move the position, and check
 * both the content and the position afterwards. FixedStream implements just the three pure virtual
 * calls, so that the inherited defaults are what runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "dataproc/memory_stream.h"

namespace dataproc {
namespace {

TEST(MemoryStream, ReadMovesThePositionAndStopsAtTheEnd) {
  TMemoryStream s{std::string_view("abcdef")};
  EXPECT_EQ(s.Position(), 0);
  s.SetPosition(2);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "cde");
  // One byte is left at position 5, so a request for 8 is cut short without an error.
  EXPECT_EQ(s.Read(buf, 8), 1);
  EXPECT_EQ(buf[0], 'f');
  EXPECT_EQ(s.Read(buf, 8), 0);
  EXPECT_EQ(s.Position(), 6);
}

TEST(MemoryStream, SeekFromEachOrigin) {
  struct Case {
    std::int64_t start, offset;
    TSeekOrigin origin;
    std::int64_t expected;
  };
  // The stream holds 10 bytes, so soEnd with -1 gives 9 and with 4 gives 14, past the end; the
  // size must stay 10.
  const Case cases[] = {
      {3, 1, TSeekOrigin::soBeginning, 1}, {3, 2, TSeekOrigin::soCurrent, 5},
      {3, -2, TSeekOrigin::soCurrent, 1},  {3, -1, TSeekOrigin::soEnd, 9},
      {3, 4, TSeekOrigin::soEnd, 14},
  };
  for (const Case& c : cases) {
    TMemoryStream s{std::string_view("0123456789")};
    s.SetPosition(c.start);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected);
    EXPECT_EQ(s.Position(), c.expected);
    EXPECT_EQ(s.Size(), 10);
  }
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream s{std::string_view("ab")};
  s.SetPosition(5);
  s.WriteBuffer("z", 1);
  // The explicit length keeps the embedded zeros: two old bytes, three of gap, then the z.
  EXPECT_EQ(s.ToString(), std::string("ab\0\0\0z", 6));
  s.SetPosition(1);
  s.WriteBuffer("XY", 2);
  // Overwriting bytes 1 and 2 lies inside the data, so the size stays 6.
  EXPECT_EQ(s.ToString(), std::string("aXY\0\0z", 6));
  EXPECT_EQ(s.Position(), 3);
}

TEST(MemoryStream, NegativePositionTransfersNothing) {
  TMemoryStream s{std::string_view("ab")};
  s.SetPosition(-1);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Write("x", 1), 0);
  EXPECT_EQ(s.ToString(), "ab");
}

TEST(MemoryStream, SetSizeTruncatesOrExtendsAndClampsThePosition) {
  TMemoryStream s{std::string_view("abcdef")};
  s.SetPosition(5);
  s.SetSize(3);
  EXPECT_EQ(s.ToString(), "abc");
  EXPECT_EQ(s.Position(), 3);
  s.SetPosition(1);
  s.SetSize(5);
  EXPECT_EQ(s.ToString(), std::string("abc\0\0", 5));
  EXPECT_EQ(s.Position(), 1);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, WholeCountTransfersRaiseOnShortReads) {
  TMemoryStream s{std::string_view("abc")};
  s.SetPosition(1);
  char buf[4];
  try {
    // Only two bytes remain from position 1, so three cannot be delivered.
    s.ReadBuffer(buf, 3);
    FAIL() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
  // The failed read still consumed the two bytes, so the position has to be set back.
  s.SetPosition(0);
  EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
  s.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(MemoryStream, CopyFromTakesAllOfTheSourceWhenCountIsZero) {
  // Larger than the 65536-byte piece of CopyFrom, so that its loop runs several times.
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  TMemoryStream source{std::string_view(big)};
  // Starting at the end proves that count 0 rewinds the source; without that, nothing would be
  // left to read.
  source.SetPosition(big.size());
  TMemoryStream dest{std::string_view("head:")};
  dest.SetPosition(5);
  EXPECT_EQ(dest.CopyFrom(source, 0), 200000);
  // Comparing inside EXPECT_TRUE avoids printing 200000 bytes when the check fails.
  EXPECT_TRUE(dest.ToString() == "head:" + big);

  source.SetPosition(10);
  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(source, 5), 5);
  EXPECT_EQ(part.ToString(), big.substr(10, 5));
  // The source stands at 15 after the last copy, so 199985 bytes remain and the fourth piece comes
  // up short.
  EXPECT_THROW(part.CopyFrom(source, big.size()), EStreamError);
}

TEST(MemoryStream, LoadFromStreamReplacesTheContentAndKeepsThePosition) {
  TMemoryStream source{std::string_view("0123456789")};
  TMemoryStream dest{std::string_view("xyz")};
  dest.SetPosition(2);
  dest.LoadFromStream(source);
  EXPECT_EQ(dest.ToString(), "0123456789");
  EXPECT_EQ(dest.Position(), 2);

  TMemoryStream shorter{std::string_view("ab")};
  dest.SetPosition(8);
  dest.LoadFromStream(shorter);
  EXPECT_EQ(dest.ToString(), "ab");
  // Position 8 lies past the new size 2 and is moved there, while position 2 above was kept.
  EXPECT_EQ(dest.Position(), 2);
}

// A stream that only reads and seeks, to check the base class's size and
// copying, which concrete file streams rely on.
class FixedStream : public TStream {
 public:
  explicit FixedStream(std::string data) : data_(std::move(data)) {}
  std::int64_t Read(void* buffer, std::int64_t count) override {
    const std::int64_t n = std::max<std::int64_t>(
        0, std::min<std::int64_t>(count, static_cast<std::int64_t>(data_.size()) - pos_));
    data_.copy(static_cast<char*>(buffer), static_cast<std::size_t>(n),
               static_cast<std::size_t>(pos_));
    pos_ += n;
    return n;
  }
  // Reports that nothing was taken, which WriteBuffer must turn into an exception.
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    if (origin == TSeekOrigin::soBeginning) pos_ = offset;
    if (origin == TSeekOrigin::soCurrent) pos_ += offset;
    // Uses the data's length directly: the inherited Size() calls Seek, so asking it here would
    // recurse without end.
    if (origin == TSeekOrigin::soEnd) pos_ = static_cast<std::int64_t>(data_.size()) + offset;
    return pos_;
  }

 private:
  std::string data_;
  std::int64_t pos_ = 0;
};

TEST(Stream, BaseSizeKeepsThePositionAndWriteBufferRaisesWhenRefused) {
  FixedStream s("hello world");
  // A position other than 0 shows that Size() restores the old place and does not merely rewind.
  s.SetPosition(4);
  EXPECT_EQ(s.Size(), 11);
  EXPECT_EQ(s.Position(), 4);
  TMemoryStream copy;
  copy.CopyFrom(s, 0);
  EXPECT_EQ(copy.ToString(), "hello world");
  try {
    s.WriteBuffer("x", 1);
    FAIL() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
}

}  // namespace
}  // namespace dataproc
