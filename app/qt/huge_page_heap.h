// reserveHugePageHeap: gives the start of the heap transparent huge pages.
//
// A Qt window's start-up allocates a few megabytes of small objects (widgets,
// font engines, glyph caches), and the heap grows under them one 4 KB page
// fault at a time. Where a page fault is dear (about 10 us in a virtual
// machine, against well under 1 us on bare metal) those faults alone cost
// milliseconds before the first paint. This grows the heap once by about
// 8 MB, asks the kernel for huge pages there, and hands the space back to
// malloc as one free block that the next allocations are carved from: they
// then fault a 2 MB page at a time.
//
// Only with glibc's malloc on Linux; elsewhere (a sanitizer's allocator
// included), or when the heap does not grow in one piece, it changes nothing
// and returns an empty reserve. The cost is memory: the reserved space is kept
// for the process, and each 2 MB page it touches is resident as a whole.
#pragma once

#include <cstddef>

namespace brakvel::qt {

struct HeapReserve {
  char* begin = nullptr;  // the free space handed back to malloc
  char* end = nullptr;
  bool hugePages = false;  // the kernel took the request for huge pages
};

// True where reserveHugePageHeap can do its work (glibc's malloc on Linux).
bool hugePageHeapSupported();
HeapReserve reserveHugePageHeap();

}  // namespace brakvel::qt
