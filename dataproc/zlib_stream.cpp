/*
 * Pumps data between a caller's memory and an underlying stream through zlib, with one piece
 * buffer in between. When writing, deflate fills the buffer and each full piece goes to the
 * destination, the rest following in Finish; when reading, the buffer holds compressed input and
 * inflate writes straight into the caller's memory. Both adapters record the underlying position
 * after their transfers and return to it at the start of the next operation. The zlib states
 * belong to the workspace, which resets them for a new adapter where it can instead of building
 * them again.
 */
#include "dataproc/zlib_stream.h"

#include <algorithm>
#include <limits>

#include "dataproc/zlib_error.h"

namespace dataproc {

namespace {

constexpr char kZlibError[] = "error";
constexpr char kInvalidOperation[] = "Invalid stream operation";
// A positive value makes zlib write and expect its own header and Adler-32 trailer; a negative one
// would mean raw deflate data.
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
// Largest piece handed to zlib at once: its counters are 32-bit.
constexpr std::int64_t kMaxZlibPiece = std::int64_t{1} << 30;
constexpr std::int64_t kSkipPiece = 4096;

}  // namespace

TZlibWorkspace::~TZlibWorkspace() {
  // The flags are true only while a state is initialised, so each state is ended once and an
  // unused one is left alone.
  if (deflate_ready_) deflateEnd(&deflate_);
  if (inflate_ready_) inflateEnd(&inflate_);
}

z_stream& TZlibWorkspace::StartDeflate(int level) {
  // deflateReset keeps the old compression level, so a state is reused only for the same level. A
  // different level, or a failed reset, ends it and falls through to a new init.
  if (deflate_ready_ && (level != deflate_level_ || deflateReset(&deflate_) != Z_OK)) {
    deflateEnd(&deflate_);
    // Cleared before the new init: if that throws, the destructor must not end the same state
    // again.
    deflate_ready_ = false;
  }
  if (!deflate_ready_) {
    // Zeroing leaves the allocator hooks null, which tells zlib to use its default ones.
    deflate_ = z_stream{};
    if (deflateInit2(&deflate_, level, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      throw ECompressionError(kZlibError);
    }
    deflate_ready_ = true;
    deflate_level_ = level;
  }
  return deflate_;
}

z_stream& TZlibWorkspace::StartInflate() {
  if (inflate_ready_ && inflateReset(&inflate_) != Z_OK) {
    inflateEnd(&inflate_);
    inflate_ready_ = false;
  }
  if (!inflate_ready_) {
    inflate_ = z_stream{};
    if (inflateInit2(&inflate_, kWindowBits) != Z_OK) throw EDecompressionError(kZlibError);
    inflate_ready_ = true;
  }
  return inflate_;
}

std::uint8_t* TZlibWorkspace::Buffer() {
  // Allocated on first use and left uninitialised. The address then stays the same for the
  // workspace's lifetime, which lets adapters keep the raw pointer.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  return buffer_.get();
}

// The initialisers build on each other, so the members must stay declared in this order:
// workspace_ may point into own_workspace_, and buffer_ comes from workspace_.
TCustomZlibStream::TCustomZlibStream(TStream& stream, TZlibWorkspace* workspace)
    : stream_(stream),
      stream_pos_(stream.Position()),
      own_workspace_(workspace == nullptr ? std::make_unique<TZlibWorkspace>() : nullptr),
      workspace_(workspace == nullptr ? own_workspace_.get() : workspace),
      buffer_(workspace_->Buffer()) {}

void TCustomZlibStream::Reposition() {
  if (stream_.Position() != stream_pos_) stream_.SetPosition(stream_pos_);
}

// --- compressing adapter ---------------------------------------------------

TCompressionStream::TCompressionStream(int level, TStream& dest, TZlibWorkspace* workspace)
    : TCustomZlibStream(dest, workspace) {
  zstream_ = &workspace_->StartDeflate(level);
  zstream_->next_out = buffer_;
  zstream_->avail_out = static_cast<uInt>(kBufferSize);
}

namespace {

int CheckDeflate(int code) {
  // Negative codes are zlib's errors; Z_OK and Z_STREAM_END are not negative and go back to the
  // caller.
  if (code < 0) throw ECompressionError(kZlibError);
  return code;
}

int CheckInflate(int code) {
  if (code < 0) throw EDecompressionError(kZlibError);
  return code;
}

}  // namespace

// Writes the first count bytes of the buffer and makes all of it available to deflate again. It
// leaves stream_pos_ alone, so callers record the position themselves.
void TCompressionStream::FlushBuffer(std::int64_t count) {
  stream_.WriteBuffer(buffer_, count);
  zstream_->next_out = buffer_;
  zstream_->avail_out = static_cast<uInt>(kBufferSize);
}

std::int64_t TCompressionStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  Reposition();
  const auto* in = static_cast<const Bytef*>(buffer);
  std::int64_t left = count;
  while (left > 0) {
    // avail_in is 32-bit, so a write of 2.5 GiB is fed as pieces of 1, 1 and 0.5 GiB.
    const std::int64_t piece = std::min(left, kMaxZlibPiece);
    zstream_->next_in = const_cast<Bytef*>(in);
    zstream_->avail_in = static_cast<uInt>(piece);
    while (zstream_->avail_in > 0) {
      CheckDeflate(deflate(zstream_, Z_NO_FLUSH));
      // Output is passed on only when the buffer is full, so small writes may leave the
      // destination untouched until Finish.
      if (zstream_->avail_out == 0) {
        FlushBuffer(kBufferSize);
        stream_pos_ = stream_.Position();
        Progress();
      }
    }
    in += piece;
    left -= piece;
  }
  return count;
}

void TCompressionStream::Finish() {
  if (finished_) return;
  // Set before the work starts, so a later call returns at once even if this one throws.
  finished_ = true;
  Reposition();
  zstream_->next_in = nullptr;
  zstream_->avail_in = 0;
  // A full buffer without Z_STREAM_END means that more output is pending, so it is flushed and
  // deflate is called again. What the last call left is written below: with avail_out at 65000,
  // that is 536 bytes.
  while (CheckDeflate(deflate(zstream_, Z_FINISH)) != Z_STREAM_END && zstream_->avail_out == 0) {
    FlushBuffer(kBufferSize);
  }
  if (zstream_->avail_out < static_cast<uInt>(kBufferSize)) {
    FlushBuffer(kBufferSize - zstream_->avail_out);
  }
  stream_pos_ = stream_.Position();
}

std::int64_t TCompressionStream::Read(void* /*buffer*/, std::int64_t /*count*/) {
  throw ECompressionError(kInvalidOperation);
}

std::int64_t TCompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  // Moves nothing; it only reports the position, counted in uncompressed bytes.
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return TotalIn();
  throw ECompressionError(kInvalidOperation);
}

// --- decompressing adapter -------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream& source, TZlibWorkspace* workspace)
    : TCustomZlibStream(source, workspace), start_pos_(stream_pos_) {
  zstream_ = &workspace_->StartInflate();
  zstream_->next_in = buffer_;
  // No input yet, which makes the first Read fetch a piece from the source.
  zstream_->avail_in = 0;
}

// Each round: refill the input piece when it is used up (a source that has
// nothing left ends the read short), then inflate. The end of the zlib
// stream also ends the read, whatever the source still holds. A stream that
// asks for a preset dictionary is not one this engine writes: it counts as
// corrupt rather than stalling the loop.
std::int64_t TDecompressionStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  Reposition();
  auto* out = static_cast<Bytef*>(buffer);
  std::int64_t produced = 0;
  while (produced < count) {
    const std::int64_t piece = std::min(count - produced, kMaxZlibPiece);
    zstream_->next_out = out + produced;
    zstream_->avail_out = static_cast<uInt>(piece);
    while (zstream_->avail_out > 0) {
      if (zstream_->avail_in == 0) {
        const std::int64_t got = stream_.Read(buffer_, kBufferSize);
        // The unfilled part of the piece is subtracted: with a piece of 100 and avail_out at 40,
        // 60 bytes of it count as delivered.
        if (got <= 0) return produced + (piece - zstream_->avail_out);
        zstream_->next_in = buffer_;
        zstream_->avail_in = static_cast<uInt>(got);
        stream_pos_ = stream_.Position();
        Progress();
      }
      const int code = CheckInflate(inflate(zstream_, Z_NO_FLUSH));
      if (code == Z_STREAM_END) {
        ended_ = true;
        return produced + (piece - zstream_->avail_out);
      }
      // Z_NEED_DICT is positive, so CheckInflate lets it pass and it needs a test of its own.
      if (code == Z_NEED_DICT) throw EDecompressionError(kZlibError);
    }
    produced += piece;
  }
  return count;
}

std::int64_t TDecompressionStream::Write(const void* /*buffer*/, std::int64_t /*count*/) {
  throw EDecompressionError(kInvalidOperation);
}

std::int64_t TDecompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soBeginning) {
    // Besides the decoder state this zeroes the totals, so the function returns 0. The buffered
    // input belongs to the old position and is dropped before the source goes back.
    CheckInflate(inflateReset(zstream_));
    ended_ = false;
    zstream_->next_in = buffer_;
    zstream_->avail_in = 0;
    stream_.SetPosition(start_pos_);
    stream_pos_ = start_pos_;
  } else if ((offset >= 0 && origin == TSeekOrigin::soCurrent) ||
             (origin == TSeekOrigin::soBeginning && offset > TotalOut())) {
    // Turns an absolute target into a distance: with 9010 bytes produced, a seek to 15000 skips
    // 5990.
    if (origin == TSeekOrigin::soBeginning) offset -= TotalOut();
    std::uint8_t scratch[kSkipPiece];
    while (offset > 0) {
      const std::int64_t n = std::min(offset, kSkipPiece);
      ReadBuffer(scratch, n);
      offset -= n;
    }
  } else {
    throw EDecompressionError(kInvalidOperation);
  }
  return TotalOut();
}

}  // namespace dataproc
