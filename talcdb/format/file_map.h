// TFileMap: the bytes of a disk database, read through a read-only memory
// map of the file instead of a read into a buffer each time.
//
// The map reaches past the end of the file (at least twice its size), so
// that the appends of this and other openers rarely make a new one; when the
// file outgrows it, a larger map is made and the old one is kept until the
// file is closed, so that a view handed out earlier never dangles. The
// system keeps one copy of each page for the map and for ordinary reads and
// writes, so the writes of every opener show through at once: the map needs
// no invalidation, only the size of the file that the caller checks
// against. Where the system refuses to map, View returns null and the
// caller reads the file instead.
//
// Owned by the file object; one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "talcdb/format/os_map.h"

namespace talcdb {

class TFileMap {
 public:
  TFileMap() = default;
  ~TFileMap() { Close(); }
  TFileMap(const TFileMap&) = delete;
  TFileMap& operator=(const TFileMap&) = delete;

  // The count bytes at offset, which the caller has checked lie inside the
  // file of fileSize bytes; valid until Close. Null when the file cannot be
  // mapped.
  const std::uint8_t* View(os::THandle handle, std::int64_t offset, std::int64_t count,
                           std::int64_t fileSize) {
    if (offset + count <= current_.length) return current_.data + offset;
    return Grow(handle, offset, count, fileSize);
  }
  // Unmaps everything; views handed out become invalid.
  void Close();

 private:
  const std::uint8_t* Grow(os::THandle handle, std::int64_t offset, std::int64_t count,
                           std::int64_t fileSize);

  os::TMapView current_;
  std::vector<os::TMapView> retired_;  // smaller maps of the same file
  bool refused_ = false;               // the system would not map the file
};

}  // namespace talcdb
