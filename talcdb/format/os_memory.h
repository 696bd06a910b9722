// Large zero-filled blocks of memory straight from the operating system, for
// in-memory databases that grow by megabytes (TChunkedStream). On Linux a
// block is aligned to 2 MB and asked to be backed by huge pages: filling
// tens of megabytes then costs a handful of page faults instead of
// thousands, and writing them out is cheaper too. One implementation per
// platform (os_memory_posix.cpp, os_memory_windows.cpp).
#pragma once

#include <cstddef>

namespace talcdb::os {

// The size that blocks are best made of: a multiple of the huge page size.
constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;

// size bytes, all zero; null when the system has no memory to give.
void* AllocateLargeBlock(std::size_t size);
// Returns a block of AllocateLargeBlock, with the size it was asked for.
void FreeLargeBlock(void* block, std::size_t size);

}  // namespace talcdb::os
