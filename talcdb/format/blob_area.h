// Blob locators and the rules that place a blob's stored bytes in the file.
//
// A data area reserves its capacity (a multiple of 64) at its offset; the
// stored bytes are followed by zero bytes up to the next multiple of 64.
// Table storage writes every new or changed value to a new area at the end
// of the file (PlaceNewBlob) and never rewrites an area a record points at,
// so that a writer stopped half-way leaves the old value whole.
//
// When an area ends the file, its padding runs to the full capacity, so the
// file always holds every area it reserves and the next append lands behind
// it (an older writer that rewrote areas in place relied on that).
#pragma once

#include <cstdint>

namespace talcdb {

struct TBlobLocator {
  std::int32_t offset = 0;      // data area
  std::int32_t storedSize = 0;  // bytes after compression and encryption
  std::int32_t capacity = 0;    // bytes reserved at offset
};

TBlobLocator GetBlobLocator(const std::uint8_t* p);
// Writes all 20 bytes, the unused 8 as zeros.
void PutBlobLocator(std::uint8_t* p, const TBlobLocator& locator);

// Capacity of a new area: the size rounded up to the next multiple of 64,
// plus 64 when it already is one (0 -> 64, 64 -> 128, 65 -> 128).
std::int32_t BlobCapacity(std::int32_t storedSize);

// Where to write a blob's stored bytes and how far to pad them.
struct TBlobPlacement {
  TBlobLocator locator;     // the locator to store in the record
  std::int64_t padEnd = 0;  // zero bytes from offset + storedSize up to here
};

// A new blob written at the end of the file.
TBlobPlacement PlaceNewBlob(std::int64_t fileSize, std::int32_t storedSize);

// The placement older writers gave a changed blob: in place when the old
// area is large enough, in place and growing when the old area ends the
// file, otherwise at the end of the file. Kept to describe files they wrote;
// table storage no longer writes this way (it is not crash-safe).
TBlobPlacement PlaceChangedBlob(const TBlobLocator& old, std::int64_t fileSize,
                                std::int32_t storedSize);

}  // namespace talcdb
