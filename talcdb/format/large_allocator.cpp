#include "talcdb/format/large_allocator.h"

#include <mutex>
#include <vector>

namespace talcdb {

namespace {

// Blocks that arrays gave back, kept for the next arrays of the same size.
class TBlockCache {
 public:
  void* Take(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t k = blocks_.size(); k-- > 0;) {
      if (blocks_[k].size != size) continue;
      void* data = blocks_[k].data;
      bytes_ -= size;
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k));
      return data;
    }
    return nullptr;
  }
  // False when the cache is full: the caller frees the block.
  bool Keep(void* data, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (bytes_ + size > kLargeBlocksKept) return false;
    blocks_.push_back({data, size});
    bytes_ += size;
    return true;
  }
  std::size_t Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }

 private:
  struct TBlock {
    void* data;
    std::size_t size;
  };
  std::mutex mutex_;
  std::vector<TBlock> blocks_;
  std::size_t bytes_ = 0;
};

TBlockCache& Cache() {
  // Never destroyed: arrays of static objects may give their blocks back
  // after the cache would have been.
  static TBlockCache* cache = new TBlockCache;
  return *cache;
}

}  // namespace

void* AllocateArrayBlock(std::size_t size) {
  if (void* kept = Cache().Take(size)) return kept;
  return os::AllocateLargeBlock(size);
}

void FreeArrayBlock(void* block, std::size_t size) {
  if (block != nullptr && !Cache().Keep(block, size)) os::FreeLargeBlock(block, size);
}

std::size_t KeptArrayBytes() { return Cache().Bytes(); }

}  // namespace talcdb
