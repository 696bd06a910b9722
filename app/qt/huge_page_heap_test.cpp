/*
 * Checks the reserve from outside: it reserves, allocates 400 small blocks, counts how many lie
 * within the reported range and verifies their contents. Where the kernel offers huge pages, it
 * also reads the process's own memory map to see that the range is eligible for them.
 */
#include "app/qt/huge_page_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace brakvel::qt {
namespace {

bool transparentHugePagesOffered() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text((std::istreambuf_iterator<char>(mode)), std::istreambuf_iterator<char>());
  // The kernel puts the active mode in brackets, as in "always [madvise] never". An unreadable
  // file gives empty text and counts as not offered.
  return !text.empty() && text.find("[never]") == std::string::npos;
}

// The "THPeligible" line of /proc/self/smaps for the mapping holding `at`.
std::string hugePageEligibility(const void* at) {
  std::ifstream maps("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t from = 0, to = 0;
    // A mapping's header line starts with "from-to ", its dash before the first space; the field
    // lines below it belong to that mapping until the next header.
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(' ') > line.find('-'))
      inside = from <= address && address < to;
    else if (inside && line.rfind("THPeligible:", 0) == 0)
      return line;
  }
  return {};
}

// The heap's next allocations come from the reserve, work as any memory,
// and sit where the kernel may give them huge pages.
TEST(HugePageHeap, LaterAllocationsComeFromTheReserve) {
  if (!hugePageHeapSupported()) {
    EXPECT_EQ(reserveHugePageHeap().begin, nullptr);
    GTEST_SKIP() << "not glibc's malloc on Linux";
  }
  const HeapReserve reserve = reserveHugePageHeap();
  ASSERT_NE(reserve.begin, nullptr);
  EXPECT_GE(reserve.end - reserve.begin, std::ptrdiff_t{4} << 20);

  std::vector<char*> blocks;
  int inside = 0;
  for (int i = 0; i < 400; ++i) {
    // 400 blocks of 4000 bytes are about 1.6 MB, well within the 4 MB required above.
    auto* b = static_cast<char*>(std::malloc(4000));
    std::memset(b, i & 0xff, 4000);
    if (b >= reserve.begin && b < reserve.end) ++inside;
    blocks.push_back(b);
  }
  EXPECT_GE(inside, 300);  // a few may fill free space left elsewhere
  for (int i = 0; i < 400; ++i) {
    // Read back only after all blocks are written, so an overlap between neighbours would show at
    // the first or last byte.
    const char* b = blocks[static_cast<std::size_t>(i)];
    EXPECT_EQ(b[0], static_cast<char>(i & 0xff));
    EXPECT_EQ(b[3999], static_cast<char>(i & 0xff));
  }
  if (transparentHugePagesOffered()) {
    EXPECT_TRUE(reserve.hugePages);
    // The midpoint lies well inside the range given to madvise, away from mappings that border it.
    const std::string eligible =
        hugePageEligibility(reserve.begin + (reserve.end - reserve.begin) / 2);
    ASSERT_FALSE(eligible.empty());
    EXPECT_EQ(eligible.back(), '1') << eligible;
  }
  for (char* b : blocks) std::free(b);
}

}  // namespace
}  // namespace brakvel::qt
