#ifndef _WIN32

#include <sys/mman.h>

#include <cstdint>

#include "talcdb/format/os_memory.h"

namespace talcdb::os {

void* AllocateLargeBlock(std::size_t size) {
  // Map one alignment more than asked, then give back what lies outside
  // the aligned block. Fresh anonymous pages read as zeros.
  const std::size_t mapped = size + kLargeBlockSize;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kLargeBlockSize - 1) & ~(kLargeBlockSize - 1);
  if (aligned > start) munmap(area, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(block, size, MADV_HUGEPAGE);  // a hint; plain pages work as well
#endif
  return block;
}

void FreeLargeBlock(void* block, std::size_t size) {
  if (block != nullptr) munmap(block, size);
}

}  // namespace talcdb::os

#endif
