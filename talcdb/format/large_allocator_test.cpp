// Arrays in large blocks: a block given back serves the next array of its
// size, whose items start as value-initialized as in any new array.
#include "talcdb/format/large_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace talcdb {
namespace {

using TLargeArray = std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>>;

TEST(LargeAllocator, AGivenBackBlockServesTheNextArrayOfItsSizeAsNew) {
  const std::size_t count = (kLargeArrayBytes / sizeof(std::uint32_t)) * 3;
  const std::size_t keptBefore = KeptArrayBytes();
  const std::uint32_t* first = nullptr;
  {
    TLargeArray a(count, 0xDEADBEEF);
    first = a.data();
  }
  EXPECT_GT(KeptArrayBytes(), keptBefore) << "the block was not kept";
  TLargeArray b(count);
  EXPECT_EQ(b.data(), first);
  EXPECT_EQ(KeptArrayBytes(), keptBefore);
  EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](std::uint32_t v) { return v == 0; }));
  // A second array of the size while the first holds the block gets one of its own.
  TLargeArray c(count, 7);
  EXPECT_NE(c.data(), b.data());
  EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](std::uint32_t v) { return v == 0; }));
}

}  // namespace
}  // namespace talcdb
