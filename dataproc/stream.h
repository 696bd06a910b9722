// TStream: the byte stream every compression and encryption call reads and
// fills, and the base of the engine's file and memory streams.
//
// A stream has a size and a position; Read and Write move the position by the
// number of bytes they transfer and may transfer fewer than asked (Read at the
// end of the data). ReadBuffer and WriteBuffer insist on the whole count and
// raise EStreamError otherwise. Seeking past the end is allowed; what a write
// there does is up to the concrete stream. Not thread-safe.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace dataproc {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// The position a seek by offset from origin reaches, for a stream at
// position; size() gives the end of the data and is asked only for soEnd.
template <class SizeFn>
std::int64_t SeekTarget(std::int64_t offset, TSeekOrigin origin, std::int64_t position,
                        SizeFn size) {
  switch (origin) {
    case TSeekOrigin::soBeginning:
      return offset;
    case TSeekOrigin::soCurrent:
      return position + offset;
    case TSeekOrigin::soEnd:
      return size() + offset;
  }
  return position;
}

// Raised when a stream cannot deliver or take the bytes asked of it, with the
// messages "Stream read error" and "Stream write error".
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Transfers at most count bytes; returns how many were transferred.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Moves the position; returns the new position.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  // The default finds the size by seeking to the end and back.
  virtual std::int64_t Size();
  // The default does nothing: not every stream can be resized.
  virtual void SetSize(std::int64_t new_size);

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

  // Whole-count transfers: "Stream read error" / "Stream write error" when
  // fewer bytes move.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);

  // Copies count bytes from source's position into this stream; count 0
  // copies all of source from its beginning. Returns the bytes copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

}  // namespace dataproc
