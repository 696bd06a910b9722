#include "model/weight_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>

namespace model {
namespace {

constexpr size_t kLineFloats = 64 / sizeof(float);
constexpr size_t kHugePage = size_t{2} << 20;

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
  std::copy(values.begin(), values.end(), copy);
  used_ += room;
  return copy;
}

}  // namespace model
