/*
 * Moves a record's bytes, size and blob streams between buffers as one unit and finds the streams
 * by field number.
 */
#include "talcdb/dataset/record_buffer.h"

#include <utility>

#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {

RecordBuffer::RecordBuffer() = default;

RecordBuffer::RecordBuffer(std::int32_t size)
    : bytes_(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size))), size_(size) {}

RecordBuffer::RecordBuffer(RecordBuffer&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)),
      blobStreams_(std::move(other.blobStreams_)) {
  other.blobStreams_.clear();
}

RecordBuffer& RecordBuffer::operator=(RecordBuffer&& other) noexcept {
  bytes_ = std::move(other.bytes_);
  // Moving the pointer empties it, but a plain integer would keep its value, so the size is reset
  // to agree with the null block.
  size_ = std::exchange(other.size_, 0);
  blobStreams_ = std::move(other.blobStreams_);
  other.blobStreams_.clear();
  return *this;
}

RecordBuffer::~RecordBuffer() = default;

TOptimBlobStream* RecordBuffer::BlobStream(int fieldNo) const {
  const auto at = static_cast<std::size_t>(fieldNo - 1);
  return fieldNo >= 1 && at < blobStreams_.size() ? blobStreams_[at].get() : nullptr;
}

void RecordBuffer::SetBlobStream(int fieldNo, std::unique_ptr<TOptimBlobStream> stream) {
  assert(fieldNo >= 1);
  const auto at = static_cast<std::size_t>(fieldNo - 1);
  // Gaps are filled with null: setting field 3 first makes three entries, and fields 1 and 2 read
  // as having no stream.
  if (at >= blobStreams_.size()) blobStreams_.resize(at + 1);
  blobStreams_[at] = std::move(stream);
}

}  // namespace talcdb
