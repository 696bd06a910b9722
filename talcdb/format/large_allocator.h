// TLargeAllocator: the allocator of the engine's arrays with one item per
// record (the record tab, the order lists), which hold hundreds of
// thousands of items in a large thesaurus. An array of kLargeArrayBytes or
// more comes straight from the system in blocks aligned to huge pages
// (os::AllocateLargeBlock), so that filling it as a table loads costs a
// handful of page faults instead of one per 4 KB page; smaller ones use the
// ordinary heap. Stateless: any two compare equal.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "talcdb/format/os_memory.h"

namespace talcdb {

inline constexpr std::size_t kLargeArrayBytes = std::size_t{256} << 10;

template <typename T>
struct TLargeAllocator {
  using value_type = T;

  TLargeAllocator() = default;
  template <typename U>
  TLargeAllocator(const TLargeAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n * sizeof(T) < kLargeArrayBytes) return std::allocator<T>().allocate(n);
    void* block = os::AllocateLargeBlock(BlockSize(n));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kLargeArrayBytes)
      std::allocator<T>().deallocate(p, n);
    else
      os::FreeLargeBlock(p, BlockSize(n));
  }
  friend bool operator==(const TLargeAllocator&, const TLargeAllocator&) { return true; }

 private:
  static std::size_t BlockSize(std::size_t n) {
    return (n * sizeof(T) + os::kLargeBlockSize - 1) / os::kLargeBlockSize * os::kLargeBlockSize;
  }
};

}  // namespace talcdb
