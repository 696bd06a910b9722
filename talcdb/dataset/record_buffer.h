// RecordBuffer: one record of a dataset in memory.
//
// It owns a block of bytes, laid out by the dataset that makes it (the
// record-buffer layer puts the stored fields first, then the calculated
// fields, a 4-byte bookmark and a 1-byte bookmark flag), and the blob stream
// of each stored blob field, which takes no bytes of the block. It is a
// value: moved, never copied, and everything it holds goes with it. A
// default-made buffer holds nothing (a dataset that is closed). Values are
// read and written at byte offsets with their own types, so the block may
// hold them unaligned.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace talcdb {

class TOptimBlobStream;

class RecordBuffer {
 public:
  RecordBuffer();
  // size zeroed bytes, no blob streams yet.
  explicit RecordBuffer(std::int32_t size);
  RecordBuffer(RecordBuffer&& other) noexcept;
  RecordBuffer& operator=(RecordBuffer&& other) noexcept;
  ~RecordBuffer();

  // Whether it holds a record (a default-made or moved-from one does not).
  bool Allocated() const { return bytes_ != nullptr; }
  std::int32_t Size() const { return size_; }

  // The bytes from offset on.
  std::uint8_t* At(std::int32_t offset) {
    assert(offset >= 0 && offset <= size_);
    return bytes_.get() + offset;
  }
  const std::uint8_t* At(std::int32_t offset) const {
    assert(offset >= 0 && offset <= size_);
    return bytes_.get() + offset;
  }
  template <class T>
  T Read(std::int32_t offset) const {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, At(offset), sizeof value);
    return value;
  }
  template <class T>
  void Write(std::int32_t offset, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(At(offset), &value, sizeof value);
  }
  void Zero(std::int32_t offset, std::size_t count) { std::memset(At(offset), 0, count); }

  // The blob stream of stored field fieldNo (from 1); null when it has none.
  TOptimBlobStream* BlobStream(int fieldNo) const;
  void SetBlobStream(int fieldNo, std::unique_ptr<TOptimBlobStream> stream);

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::int32_t size_ = 0;
  std::vector<std::unique_ptr<TOptimBlobStream>> blobStreams_;  // at fieldNo - 1
};

}  // namespace talcdb
