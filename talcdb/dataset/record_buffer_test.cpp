/*
 * Checks the buffer on its own, without a dataset: first that values can be written and cleared at
 * odd offsets without touching their neighbours, then that moving hands over the bytes and the
 * very same stream objects and leaves the source empty.
 */
#include "talcdb/dataset/record_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {
namespace {

TEST(RecordBuffer, ValuesAtAnyOffsetStartZeroed) {
  RecordBuffer buffer(16);
  ASSERT_TRUE(buffer.Allocated());
  EXPECT_EQ(buffer.Size(), 16);
  for (std::int32_t i = 0; i < 16; ++i) EXPECT_EQ(buffer.Read<std::uint8_t>(i), 0) << i;
  // Unaligned places, as a record layout puts them.
  buffer.Write<std::int32_t>(1, -123456);
  // The integer fills bytes 1 to 4 and the double 5 to 12, directly after it; byte 15 is the last
  // one.
  buffer.Write<double>(5, 2.5);
  buffer.Write<std::uint8_t>(15, 7);
  EXPECT_EQ(buffer.Read<std::int32_t>(1), -123456);
  EXPECT_EQ(buffer.Read<double>(5), 2.5);
  EXPECT_EQ(*buffer.At(15), 7);
  // Clears exactly the integer's four bytes; the double starting at 5 must survive.
  buffer.Zero(1, 4);
  EXPECT_EQ(buffer.Read<std::int32_t>(1), 0);
  EXPECT_EQ(buffer.Read<double>(5), 2.5);
}

TEST(RecordBuffer, MoveTakesBytesAndBlobStreams) {
  RecordBuffer buffer(8);
  buffer.Write<std::int32_t>(0, 42);
  auto stream = std::make_unique<TOptimBlobStream>();
  TOptimBlobStream* const held = stream.get();
  buffer.SetBlobStream(3, std::move(stream));
  EXPECT_EQ(buffer.BlobStream(3), held);
  // Covers a number below the range, the empty slots before field 3, and numbers past the end.
  for (int fieldNo : {0, 1, 2, 4, 99}) EXPECT_EQ(buffer.BlobStream(fieldNo), nullptr) << fieldNo;

  RecordBuffer moved(std::move(buffer));
  EXPECT_FALSE(buffer.Allocated());  // NOLINT(bugprone-use-after-move): what a move leaves
  EXPECT_EQ(buffer.BlobStream(3), nullptr);
  EXPECT_EQ(moved.Read<std::int32_t>(0), 42);
  EXPECT_EQ(moved.BlobStream(3), held);

  // Starts with a different size, so the 8 expected below can only have come from the source.
  RecordBuffer assigned(4);
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Size(), 8);
  EXPECT_EQ(assigned.BlobStream(3), held);
  EXPECT_FALSE(moved.Allocated());  // NOLINT(bugprone-use-after-move)

  assigned = RecordBuffer();  // a closed dataset's buffer: nothing held
  EXPECT_FALSE(assigned.Allocated());
  EXPECT_EQ(assigned.BlobStream(3), nullptr);
}

}  // namespace
}  // namespace talcdb
