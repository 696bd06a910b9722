#include "app/qt/huge_page_heap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

// Only over glibc's own malloc: a sanitizer's allocator keeps its own books
// in freed blocks, which must not be let go.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define BRAKVEL_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRAKVEL_SANITIZED_HEAP 1
#endif
#if defined(__linux__) && defined(__GLIBC__) && !defined(BRAKVEL_SANITIZED_HEAP)
#include <sys/mman.h>
#include <unistd.h>
#define BRAKVEL_HUGE_PAGE_HEAP 1
#endif

namespace brakvel::qt {

#ifdef BRAKVEL_HUGE_PAGE_HEAP

namespace {

// Blocks below malloc's threshold for mapping a block of its own, so that
// they come from the heap, one after the other as it grows.
constexpr std::size_t kBlock = std::size_t{64} << 10;
constexpr std::size_t kBlocks = 132;  // about 8.3 MB
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

bool hugePageHeapSupported() { return true; }

HeapReserve reserveHugePageHeap() {
  std::array<char*, kBlocks> blocks{};
  for (char*& b : blocks) b = static_cast<char*>(std::malloc(kBlock));
  std::sort(blocks.begin(), blocks.end());
  // The blocks the heap grew for lie side by side at the top, one stride
  // apart, up to the program break; any below them came from free space
  // elsewhere (and blocks of another allocator, one preloaded say, lie
  // elsewhere altogether).
  std::size_t first = kBlocks - 1;
  if (blocks.front() != nullptr) {
    const std::ptrdiff_t stride = blocks[kBlocks - 1] - blocks[kBlocks - 2];
    if (stride > 0 && static_cast<std::size_t>(stride) < 2 * kBlock)
      while (first > 0 && blocks[first] - blocks[first - 1] == stride) --first;
  }
  const auto* brk = static_cast<const char*>(sbrk(0));
  const bool grown = blocks.front() != nullptr && kBlocks - first >= kBlocks / 2 &&
                     blocks.back() < brk && brk - blocks.back() < std::ptrdiff_t{1} << 20;
  if (!grown) {
    for (char* b : blocks) std::free(b);
    return {};
  }
  // malloc carves a free block from its start, so the free space starts at
  // the last block below a huge-page boundary: after one block of small pages
  // the allocations reach whole huge pages. The blocks below that one stay
  // taken (only malloc's header page of each is ever touched), and so does
  // the highest block: with it above them, the freed blocks merge into one
  // free block that malloc keeps, instead of a top it would give back.
  const auto address = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const std::uintptr_t boundary =
      (address(blocks[first]) + 2 * kPage + kHugePage - 1) & ~(kHugePage - 1);
  std::size_t start = first;
  while (start + 2 < kBlocks && address(blocks[start + 1]) < boundary) ++start;
  for (std::size_t i = 0; i + 1 < kBlocks; ++i)
    if (i < first || i >= start) std::free(blocks[i]);
  // Inside that block, past the pages that hold malloc's own bookkeeping at
  // its two ends: huge pages asked for, and the small pages already touched
  // let go (they read as zeros again; a free block's inside is not read).
  const std::uintptr_t begin = (address(blocks[start]) + 2 * kPage) & ~(kPage - 1);
  const std::uintptr_t end = (address(blocks.back()) - kPage) & ~(kPage - 1);
  HeapReserve reserve;
  reserve.begin = reinterpret_cast<char*>(begin);
  reserve.end = reinterpret_cast<char*>(end);
  reserve.hugePages = madvise(reserve.begin, end - begin, MADV_HUGEPAGE) == 0;
  madvise(reserve.begin, end - begin, MADV_DONTNEED);
  return reserve;
}

#else

bool hugePageHeapSupported() { return false; }
HeapReserve reserveHugePageHeap() { return {}; }

#endif

}  // namespace brakvel::qt
