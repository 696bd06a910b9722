// TMemoryStream: a stream over a growable block of memory that it owns.
//
// Writing past the end grows the data (a gap left by seeking beyond the end
// is filled with zero bytes); SetSize truncates or zero-extends and keeps the
// position unless it would lie past the new end. Memory() stays valid until
// the next call that changes the size. Not thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataproc/stream.h"

namespace dataproc {

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  // A stream holding a copy of bytes, positioned at 0.
  explicit TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
  void SetSize(std::int64_t new_size) override;

  // Empties the stream and sets the position to 0.
  void Clear();
  // Replaces the content by all of source (read from its beginning); the
  // position is kept, or moved to the new end when it lies past it.
  void LoadFromStream(TStream& source);

  std::uint8_t* Memory() { return data_.data(); }
  const std::uint8_t* Memory() const { return data_.data(); }
  std::span<const std::uint8_t> Bytes() const { return data_; }
  // The content as a byte string (texts and tests).
  std::string ToString() const { return std::string(data_.begin(), data_.end()); }

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t position_ = 0;
};

}  // namespace dataproc
