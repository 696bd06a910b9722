/*
 * Maps a stream position to a chunk index and an offset within that chunk, and copies data piece
 * by piece across chunk borders. Read, Write and Parts get their memory through Chunk, which
 * allocates a block on first use, so even reading a gap can allocate. Gaps read as zeros because
 * new blocks are zero-filled and SetSize clears what it cuts off.
 */
#include "talcdb/format/chunked_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "talcdb/format/os_memory.h"

namespace talcdb {

void TChunkedStream::TFree::operator()(std::uint8_t* chunk) const {
  // The size must match the one Chunk allocates with.
  os::FreeLargeBlock(chunk, kChunkBytes);
}

std::uint8_t* TChunkedStream::Chunk(std::int64_t offset) {
  const auto index = static_cast<std::size_t>(offset / kChunkSize);
  // Growing the vector moves just the pointers, so addresses of existing chunks stay valid;
  // skipped chunks stay null until used.
  if (index >= chunks_.size()) chunks_.resize(index + 1);
  auto& chunk = chunks_[index];
  if (!chunk) {
    chunk.reset(static_cast<std::uint8_t*>(os::AllocateLargeBlock(kChunkBytes)));
    if (!chunk) throw std::bad_alloc();
  }
  return chunk.get();
}

std::int64_t TChunkedStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || position_ < 0 || position_ >= size_) return 0;
  const std::int64_t n = std::min(count, size_ - position_);
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::int64_t done = 0; done < n;) {
    const std::int64_t at = position_ + done;
    const std::int64_t within = at % kChunkSize;
    // A step ends at the chunk border: 10 bytes from kChunkSize - 3 are copied as 3 and then 7.
    const std::int64_t step = std::min(n - done, kChunkSize - within);
    std::memcpy(out + done, Chunk(at) + within, static_cast<std::size_t>(step));
    done += step;
  }
  position_ += n;
  return n;
}

std::int64_t TChunkedStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || position_ < 0) return 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t at = position_ + done;
    const std::int64_t within = at % kChunkSize;
    const std::int64_t step = std::min(count - done, kChunkSize - within);
    std::memcpy(Chunk(at) + within, in + done, static_cast<std::size_t>(step));
    done += step;
  }
  // Position and size change after the copying, so a failed allocation leaves both as they were.
  position_ += count;
  size_ = std::max(size_, position_);
  return count;
}

std::int64_t TChunkedStream::Seek(std::int64_t offset, dataproc::TSeekOrigin origin) {
  position_ = dataproc::SeekTarget(offset, origin, position_, [&] { return size_; });
  return position_;
}

void TChunkedStream::Zero(std::int64_t from, std::int64_t to) {
  while (from < to) {
    const std::int64_t within = from % kChunkSize;
    const std::int64_t step = std::min(to - from, kChunkSize - within);
    const auto index = static_cast<std::size_t>(from / kChunkSize);
    // A missing chunk needs no clearing, as it will be zero-filled when allocated.
    if (index < chunks_.size() && chunks_[index])
      std::memset(chunks_[index].get() + within, 0, static_cast<std::size_t>(step));
    from += step;
  }
}

void TChunkedStream::SetSize(std::int64_t newSize) {
  newSize = std::max<std::int64_t>(newSize, 0);
  // This must come before size_ changes, since the old size marks the end of the range to clear.
  // Chunks are kept, not freed.
  if (newSize < size_) Zero(newSize, size_);
  size_ = newSize;
  position_ = std::min(position_, size_);
}

std::vector<std::span<const std::uint8_t>> TChunkedStream::Parts() {
  std::vector<std::span<const std::uint8_t>> parts;
  for (std::int64_t at = 0; at < size_; at += kChunkSize) {
    // The last span stops at size_: a size of kChunkSize + 5 gives spans of kChunkSize and 5
    // bytes. The spans point into the stream's own chunks, so they must not outlive it.
    parts.emplace_back(Chunk(at), static_cast<std::size_t>(std::min(kChunkSize, size_ - at)));
  }
  return parts;
}

}  // namespace talcdb
