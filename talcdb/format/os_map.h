// Read-only memory maps of an open file, shared with every other opener:
// bytes another process writes with ordinary writes show through the map at
// once, as the system keeps one copy of each page. One implementation per
// platform (os_map_posix.cpp, os_map_windows.cpp).
//
// A map may reach past the end of the file, so that it need not be made
// again each time the file grows; touching a page that lies wholly past the
// end is an error of the caller (a bus error on POSIX).
#pragma once

#include <cstdint>

#include "talcdb/format/os_file.h"

namespace talcdb::os {

struct TMapView {
  const std::uint8_t* data = nullptr;  // null: no map
  std::int64_t length = 0;
  void* system = nullptr;  // what the platform needs to unmap it
};

// Maps length bytes of the file from its start; a view without data when
// the system refuses (the caller then reads instead).
TMapView MapFile(THandle handle, std::int64_t length);
void UnmapFile(TMapView& view);

}  // namespace talcdb::os
