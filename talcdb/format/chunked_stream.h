// TChunkedStream: a growable in-memory stream whose bytes lie in chunks of
// a fixed size, so that growing it never moves or copies what is written.
//
// TNewDatabaseFile keeps a database that is being built in one: tens of
// megabytes written a few bytes at a time, in place and at the end. Chunks
// are large zero-filled blocks from the system (os_memory.h); a write past
// the end leaves zero bytes in the gap, as files do. The stream owns its chunks. Not
// thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dataproc/stream.h"
#include "talcdb/format/os_memory.h"

namespace talcdb {

class TChunkedStream : public dataproc::TStream {
 public:
  static constexpr std::size_t kChunkBytes = os::kLargeBlockSize;
  static constexpr auto kChunkSize = static_cast<std::int64_t>(kChunkBytes);

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, dataproc::TSeekOrigin origin) override;
  std::int64_t Size() override { return size_; }
  // Truncating zeroes the bytes cut off, so a later growth reads zeros; the
  // position stays unless it would lie past the new end.
  void SetSize(std::int64_t newSize) override;

  // The bytes in order, one span per chunk (a chunk never written is
  // allocated, zero-filled).
  std::vector<std::span<const std::uint8_t>> Parts();

 private:
  struct TFree {
    void operator()(std::uint8_t* chunk) const;
  };
  // The chunk that holds offset, allocated when missing.
  std::uint8_t* Chunk(std::int64_t offset);
  void Zero(std::int64_t from, std::int64_t to);

  std::vector<std::unique_ptr<std::uint8_t, TFree>> chunks_;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace talcdb
