// TLargeAllocator: the allocator of the engine's arrays with one item per
// record (the record tab, the order lists), which hold hundreds of
// thousands of items in a large thesaurus. An array of kLargeArrayBytes or
// more comes straight from the system in blocks aligned to huge pages
// (os::AllocateLargeBlock), so that filling it as a table loads costs a
// handful of page faults instead of one per 4 KB page; smaller ones use the
// ordinary heap. A block that an array gives back is kept, up to
// kLargeBlocksKept bytes in all, for the next array of its size, as the
// heap keeps memory that was freed: a table opened again then fills blocks
// whose pages are already there, instead of having the system clear new
// ones and unmap the old. Stateless: any two compare equal; thread-safe.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "talcdb/format/os_memory.h"

namespace talcdb {

inline constexpr std::size_t kLargeArrayBytes = std::size_t{256} << 10;
inline constexpr std::size_t kLargeBlocksKept = std::size_t{32} << 20;

// A block of size bytes (a multiple of os::kLargeBlockSize), not cleared:
// one kept from an array before, else a new one; null when the system has
// no memory to give.
void* AllocateArrayBlock(std::size_t size);
// Gives back a block of AllocateArrayBlock, with its size.
void FreeArrayBlock(void* block, std::size_t size);
// The bytes of the blocks kept for reuse now.
std::size_t KeptArrayBytes();

template <typename T>
struct TLargeAllocator {
  using value_type = T;

  TLargeAllocator() = default;
  template <typename U>
  TLargeAllocator(const TLargeAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n * sizeof(T) < kLargeArrayBytes) return std::allocator<T>().allocate(n);
    void* block = AllocateArrayBlock(BlockSize(n));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kLargeArrayBytes)
      std::allocator<T>().deallocate(p, n);
    else
      FreeArrayBlock(p, BlockSize(n));
  }
  friend bool operator==(const TLargeAllocator&, const TLargeAllocator&) { return true; }

 private:
  static std::size_t BlockSize(std::size_t n) {
    return (n * sizeof(T) + os::kLargeBlockSize - 1) / os::kLargeBlockSize * os::kLargeBlockSize;
  }
};

}  // namespace talcdb
