// Stream adapters over zlib (RFC 1950 format: window bits 15, memory level 8,
// default strategy).
//
// TCompressionStream deflates everything written to it into a destination
// stream; TDecompressionStream inflates from a source stream as it is read.
// Both move data in pieces of kBufferSize bytes and call OnProgress once per
// piece: the compressor each time it writes a full output piece (not while
// finishing), the decompressor each time it reads an input piece. The
// underlying stream is not owned and must outlive the adapter; the adapter
// sets its position back before every use, so the stream may be used in
// between.
//
// zlib's state and the piece buffer live in a TZlibWorkspace. An adapter
// made without one has its own; a caller that runs many adapters in turn
// (the ZLIB module) lends one workspace to all of them, so that small
// payloads do not pay for setting zlib up afresh (some 270 KiB of memory)
// every time. One workspace serves one adapter at a time. Not thread-safe.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "dataproc/stream.h"

namespace dataproc {

class TZlibWorkspace {
 public:
  static constexpr std::int64_t kBufferSize = 65536;

  TZlibWorkspace() = default;
  TZlibWorkspace(const TZlibWorkspace&) = delete;
  TZlibWorkspace& operator=(const TZlibWorkspace&) = delete;
  ~TZlibWorkspace();

  // A deflate state at the given zlib level, at the start of a new stream;
  // ECompressionError "error" when zlib cannot provide one.
  z_stream& StartDeflate(int level);
  // An inflate state at the start of a new stream; EDecompressionError
  // "error" when zlib cannot provide one.
  z_stream& StartInflate();
  // kBufferSize bytes.
  std::uint8_t* Buffer();

 private:
  z_stream deflate_{};
  bool deflate_ready_ = false;
  int deflate_level_ = 0;
  z_stream inflate_{};
  bool inflate_ready_ = false;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

class TCustomZlibStream : public TStream {
 public:
  static constexpr std::int64_t kBufferSize = TZlibWorkspace::kBufferSize;

  // Bytes consumed from the input side so far (uncompressed bytes for the
  // compressor, compressed bytes for the decompressor).
  std::int64_t TotalIn() const { return static_cast<std::int64_t>(zstream_->total_in); }
  std::int64_t TotalOut() const { return static_cast<std::int64_t>(zstream_->total_out); }

  std::function<void(TCustomZlibStream&)> OnProgress;

 protected:
  TCustomZlibStream(TStream& stream, TZlibWorkspace* workspace);
  void Progress() {
    if (OnProgress) OnProgress(*this);
  }
  // Sets the underlying stream back to where this adapter left it.
  void Reposition();

  TStream& stream_;
  std::int64_t stream_pos_;
  std::unique_ptr<TZlibWorkspace> own_workspace_;  // null when one is lent
  TZlibWorkspace* workspace_;
  std::uint8_t* buffer_;
  z_stream* zstream_ = nullptr;
};

class TCompressionStream : public TCustomZlibStream {
 public:
  // level: a zlib level, -1 (zlib's default) or 0 to 9. Deflated bytes are
  // written to dest from its current position.
  TCompressionStream(int level, TStream& dest, TZlibWorkspace* workspace = nullptr);

  std::int64_t Write(const void* buffer, std::int64_t count) override;
  // "Invalid stream operation".
  std::int64_t Read(void* buffer, std::int64_t count) override;
  // Only Seek(0, soCurrent), which returns the bytes consumed so far.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  // Completes the zlib stream and writes what remains of it to dest. Without
  // it the stream is left incomplete.
  void Finish();

 private:
  void FlushBuffer(std::int64_t count);
  bool finished_ = false;
};

class TDecompressionStream : public TCustomZlibStream {
 public:
  // Inflates the zlib stream that starts at source's current position.
  explicit TDecompressionStream(TStream& source, TZlibWorkspace* workspace = nullptr);

  // Returns fewer bytes than asked when the source runs out or the zlib
  // stream ends; corrupt data raises EDecompressionError "error".
  std::int64_t Read(void* buffer, std::int64_t count) override;
  // "Invalid stream operation".
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  // Seek(0, soBeginning) restarts from the beginning of the zlib stream;
  // forward moves decode and discard; anything else raises "Invalid stream
  // operation". Returns the bytes produced so far.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  // Whether the zlib stream has ended, its checksum checked.
  bool Ended() const { return ended_; }

 private:
  std::int64_t start_pos_;
  bool ended_ = false;
};

}  // namespace dataproc
