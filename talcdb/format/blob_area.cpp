/*
 * Converts blob locators to and from their stored bytes and works out where a blob's data goes.
 * The placement functions do no I/O: they return a locator and the end of the padding, computed
 * from the file size before the write.
 */
#include "talcdb/format/blob_area.h"

#include <algorithm>

#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"

namespace talcdb {

using layout::kBlobGranule;

namespace {

// A multiple of the granule stays as it is, unlike in BlobCapacity: 64 gives 64, 65 gives 128.
std::int64_t RoundUpToGranule(std::int64_t n) {
  return (n + kBlobGranule - 1) / kBlobGranule * kBlobGranule;
}

// Zero bytes up to the next granule, never past the capacity; up to the
// whole capacity when the area reaches past the end of the file, so that the
// file holds all of it.
std::int64_t PadEnd(const TBlobLocator& at, std::int64_t fileSize) {
  const std::int64_t areaEnd = std::int64_t{at.offset} + at.capacity;
  // With offset 1000, capacity 128 and 10 stored bytes, a file of 1000 bytes is padded to 1128,
  // one of 1128 bytes just to 1064.
  if (areaEnd > fileSize) return areaEnd;
  return at.offset + std::min<std::int64_t>(RoundUpToGranule(at.storedSize), at.capacity);
}

}  // namespace

TBlobLocator GetBlobLocator(const std::uint8_t* p) {
  return {GetInt32(p + layout::kLocOffset), GetInt32(p + layout::kLocStoredSize),
          GetInt32(p + layout::kLocCapacity)};
}

void PutBlobLocator(std::uint8_t* p, const TBlobLocator& locator) {
  std::fill(p, p + layout::kBlobLocatorSize, std::uint8_t{0});
  PutInt32(p + layout::kLocOffset, locator.offset);
  PutInt32(p + layout::kLocStoredSize, locator.storedSize);
  PutInt32(p + layout::kLocCapacity, locator.capacity);
}

std::int32_t BlobCapacity(std::int32_t storedSize) {
  // The division drops the remainder before a whole granule is added, so the capacity always
  // exceeds the size: 100 gives 64 + 64 = 128.
  return static_cast<std::int32_t>(std::int64_t{storedSize} / kBlobGranule * kBlobGranule +
                                   kBlobGranule);
}

TBlobPlacement PlaceNewBlob(std::int64_t fileSize, std::int32_t storedSize) {
  TBlobPlacement place;
  place.locator = {static_cast<std::int32_t>(fileSize), storedSize, BlobCapacity(storedSize)};
  place.padEnd = fileSize + place.locator.capacity;
  return place;
}

TBlobPlacement PlaceChangedBlob(const TBlobLocator& old, std::int64_t fileSize,
                                std::int32_t storedSize) {
  TBlobPlacement place;
  if (old.capacity >= storedSize) {
    place.locator = {old.offset, storedSize, old.capacity};
  } else if (std::int64_t{old.offset} + old.capacity == fileSize) {
    // Nothing lies behind the old area, so it can grow where it is: offset 1000, capacity 64 and
    // file size 1064 with 100 new bytes give capacity 128 and padding to 1128.
    place.locator = {old.offset, storedSize, BlobCapacity(storedSize)};
  } else {
    place.locator = {static_cast<std::int32_t>(fileSize), storedSize, BlobCapacity(storedSize)};
  }
  place.padEnd = PadEnd(place.locator, fileSize);
  return place;
}

}  // namespace talcdb
