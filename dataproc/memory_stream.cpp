/*
 * Copies bytes between the caller's buffers and a vector at a shared position. Seek stores
 * whatever position results, even a negative one, so Read and Write do the range checks. Growth
 * goes through resize, whose new elements are zero.
 */
#include "dataproc/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace dataproc {

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t size = Size();
  if (count <= 0 || position_ < 0 || position_ >= size) return 0;
  // The check above keeps this difference positive: 6 bytes at position 5 leave 1 to read.
  const std::int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || position_ < 0) return 0;
  const std::int64_t end = position_ + count;
  if (end > Size()) {
    // Grow geometrically so that many small writes stay linear overall.
    if (static_cast<std::size_t>(end) > data_.capacity()) {
      // With capacity 100, an end of 101 reserves 200, while an end of 500 reserves 500.
      data_.reserve(std::max(static_cast<std::size_t>(end), data_.capacity() * 2));
    }
    data_.resize(static_cast<std::size_t>(end));
  }
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  position_ = SeekTarget(offset, origin, position_, [&] { return Size(); });
  return position_;
}

void TMemoryStream::SetSize(std::int64_t new_size) {
  if (new_size < 0) new_size = 0;
  data_.resize(static_cast<std::size_t>(new_size));
  if (position_ > new_size) position_ = new_size;
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  if (&source == this) return;
  source.SetPosition(0);
  const std::int64_t count = source.Size();
  SetSize(count);
  // Fills the vector directly, so position_ stays as SetSize left it.
  if (count != 0) source.ReadBuffer(data_.data(), count);
}

}  // namespace dataproc
