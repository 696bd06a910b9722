/*
 * Maps files with mmap; an empty view stands for every failure.
 */
#ifndef _WIN32

#include <sys/mman.h>

#include "talcdb/format/os_map.h"

namespace talcdb::os {

TMapView MapFile(THandle handle, std::int64_t length) {
  TMapView view;
  // mmap refuses a length of 0.
  if (length <= 0) return view;
  void* area = mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, handle, 0);
  if (area == MAP_FAILED) return view;
  view.data = static_cast<const std::uint8_t*>(area);
  view.length = length;
  return view;
}

void UnmapFile(TMapView& view) {
  if (view.data != nullptr)
    munmap(const_cast<std::uint8_t*>(view.data), static_cast<std::size_t>(view.length));
  // Clearing the view makes a second call do nothing instead of unmapping the same addresses
  // again.
  view = {};
}

}  // namespace talcdb::os

#endif
