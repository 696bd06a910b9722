/*
 * Replaces the current map with a larger one when a requested range lies beyond it, and unmaps the
 * current and retired maps together on closing.
 */
#include "talcdb/format/file_map.h"

#include <algorithm>

namespace talcdb {

namespace {

// Maps start at this length and grow in steps of it at least.
constexpr std::int64_t kMapStep = std::int64_t{64} << 20;

}  // namespace

const std::uint8_t* TFileMap::Grow(os::THandle handle, std::int64_t offset, std::int64_t count,
                                   std::int64_t fileSize) {
  if (refused_ || offset + count > fileSize) return nullptr;
  std::int64_t length = std::max(fileSize * 2, fileSize + kMapStep);
  // Rounds up to whole steps: a 10 MB file gives max(20, 74) = 74 MB, so 128 MB are mapped.
  length = (length + kMapStep - 1) / kMapStep * kMapStep;
  os::TMapView view = os::MapFile(handle, length);
  if (view.data == nullptr || offset + count > view.length) {
    os::UnmapFile(view);
    // Remembered until Close, so later requests beyond the current map return null without another
    // attempt.
    refused_ = true;
    return nullptr;
  }
  if (current_.data != nullptr) retired_.push_back(current_);
  current_ = view;
  return current_.data + offset;
}

void TFileMap::Close() {
  for (os::TMapView& view : retired_) os::UnmapFile(view);
  retired_.clear();
  os::UnmapFile(current_);
  refused_ = false;
}

}  // namespace talcdb
