#ifdef _WIN32

#include <windows.h>

#include "talcdb/format/os_map.h"

namespace talcdb::os {

// A mapping object cannot reach past the end of the file on Windows without
// growing it, so the view covers the file as it is; a larger file is mapped
// again.
TMapView MapFile(THandle handle, std::int64_t length) {
  TMapView view;
  LARGE_INTEGER size{};
  if (length <= 0 || !GetFileSizeEx(handle, &size) || size.QuadPart <= 0) return view;
  if (length > size.QuadPart) length = size.QuadPart;
  HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return view;
  void* area = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(length));
  if (area == nullptr) {
    CloseHandle(mapping);
    return view;
  }
  view.data = static_cast<const std::uint8_t*>(area);
  view.length = length;
  view.system = mapping;
  return view;
}

void UnmapFile(TMapView& view) {
  if (view.data != nullptr) UnmapViewOfFile(view.data);
  if (view.system != nullptr) CloseHandle(static_cast<HANDLE>(view.system));
  view = {};
}

}  // namespace talcdb::os

#endif
