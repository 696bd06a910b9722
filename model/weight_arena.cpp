#include "model/weight_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

#include "model/model_threads.h"

namespace model {
namespace {

constexpr size_t kLineFloats = 64 / sizeof(float);
constexpr size_t kHugePage = size_t{2} << 20;
// Tensors of at least this many floats are copied on the model's threads.
constexpr size_t kSharedCopy = size_t{1} << 18;

}  // namespace

size_t WeightArena::RoomFor(size_t floats) {
  return (floats + kLineFloats - 1) / kLineFloats * kLineFloats;
}

WeightArena::WeightArena(size_t floats) : capacity_(floats) {
  if (floats == 0) return;
  // One huge page more than asked, so that the start can be moved onto a
  // huge page's boundary.
  const size_t bytes = floats * sizeof(float) + kHugePage;
  void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<std::byte*>(map);
  const auto address = reinterpret_cast<uintptr_t>(start);
  std::byte* aligned = start + (kHugePage - address % kHugePage) % kHugePage;
  // Only a hint: without huge pages the copy works the same, a little slower.
  ::madvise(aligned, floats * sizeof(float), MADV_HUGEPAGE);
  map_ = start;
  map_bytes_ = bytes;
  base_ = reinterpret_cast<float*>(aligned);
}

WeightArena::~WeightArena() {
  if (map_ != nullptr) ::munmap(map_, map_bytes_);
}

const float* WeightArena::Copy(std::span<const float> values) {
  const size_t room = RoomFor(values.size());
  assert(used_ + room <= capacity_);
  float* copy = base_ + used_;
  // The first touch of fresh pages is most of a copy's cost (the system
  // clears them), so large tensors are copied on all the model's threads.
  if (values.size() < kSharedCopy) {
    std::copy(values.begin(), values.end(), copy);
    used_ += room;
    return copy;
  }
  RunInParts([&](int part, int parts) {
    const size_t size = values.size();
    const size_t begin = size * static_cast<size_t>(part) / static_cast<size_t>(parts);
    const size_t end = size * static_cast<size_t>(part + 1) / static_cast<size_t>(parts);
    std::copy(values.begin() + static_cast<ptrdiff_t>(begin),
              values.begin() + static_cast<ptrdiff_t>(end), copy + begin);
  });
  used_ += room;
  return copy;
}

}  // namespace model
