// The model's weights copied out of its file into memory of their own, each
// tensor starting on a 64-byte line, the whole in transparent huge pages
// where the system grants them.
//
// Why copy what the file already maps: safetensors places tensors at
// whatever offset its header's length gives (every tensor of
// distilbert-base-uncased starts 40 bytes into a cache line), so each
// 64-byte load of a weight row would straddle two lines; and the products
// stream all the weights once a sentence, which 4 KiB pages slow down (the
// processor's prefetchers stop at a page's end). The copy costs no more
// memory than the mapping did: the file is closed once the model is loaded.
#pragma once

#include <cstddef>
#include <span>

namespace model {

class WeightArena {
 public:
  // Room for tensors of this many floats in all (their alignment padding
  // included); address space only, until a copy touches it.
  explicit WeightArena(size_t floats);
  ~WeightArena();
  WeightArena(const WeightArena&) = delete;
  WeightArena& operator=(const WeightArena&) = delete;

  // The room Copy takes for a tensor of this many floats.
  static size_t RoomFor(size_t floats);

  // A copy of values that lives as long as the arena, its first value
  // 64-byte aligned. The arena must have room for it.
  const float* Copy(std::span<const float> values);

 private:
  void* map_ = nullptr;
  size_t map_bytes_ = 0;
  float* base_ = nullptr;  // in map_, on a huge page's boundary
  size_t capacity_ = 0;    // floats
  size_t used_ = 0;        // floats
};

}  // namespace model
