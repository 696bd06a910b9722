/*
 * Hands out zeroed memory through VirtualAlloc and gives it back through VirtualFree.
 */
#ifdef _WIN32

#include <windows.h>

#include "talcdb/format/os_memory.h"

namespace talcdb::os {

void* AllocateLargeBlock(std::size_t size) {
  // Committed pages read as zeros.
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeLargeBlock(void* block, std::size_t) {
  // MEM_RELEASE frees the whole reservation and demands a size of 0, so the caller's size goes
  // unused.
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace talcdb::os

#endif
