#include "talcdb/format/chunked_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dataproc/memory_stream.h"

namespace talcdb {
namespace {

std::string Contents(TChunkedStream& stream) {
  std::string bytes;
  for (const auto& part : stream.Parts()) bytes.append(part.begin(), part.end());
  return bytes;
}

// The same writes, seeks, reads and size changes as a plain memory stream,
// the same bytes: across chunk boundaries, into gaps past the end, and over
// bytes cut off by a truncation.
TEST(ChunkedStream, BehavesAsAMemoryStream) {
  constexpr std::int64_t kChunk = TChunkedStream::kChunkSize;
  TChunkedStream chunked;
  dataproc::TMemoryStream reference;
  std::mt19937 random(3);
  const std::int64_t places[] = {0, 5, kChunk - 3, kChunk, 2 * kChunk - 1, 3 * kChunk + 7};
  for (int step = 0; step < 200; ++step) {
    const std::int64_t at = places[random() % 6] + static_cast<std::int64_t>(random() % 9);
    const auto count = static_cast<std::int64_t>(random() % 20);
    switch (random() % 4) {
      case 0:
      case 1: {
        std::string bytes(static_cast<std::size_t>(count), static_cast<char>('A' + step % 26));
        chunked.SetPosition(at);
        reference.SetPosition(at);
        EXPECT_EQ(chunked.Write(bytes.data(), count), reference.Write(bytes.data(), count));
        break;
      }
      case 2: {
        std::string got(static_cast<std::size_t>(count), '?'), want = got;
        chunked.SetPosition(at);
        reference.SetPosition(at);
        EXPECT_EQ(chunked.Read(got.data(), count), reference.Read(want.data(), count));
        EXPECT_EQ(got, want);
        break;
      }
      case 3:
        chunked.SetSize(at);
        reference.SetSize(at);
        break;
    }
    ASSERT_EQ(chunked.Size(), reference.Size()) << "step " << step;
    EXPECT_EQ(chunked.Position(), reference.Position());
  }
  EXPECT_EQ(Contents(chunked), reference.ToString());
}

}  // namespace
}  // namespace talcdb
