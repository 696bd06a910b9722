/*
 * Wraps an operating-system file handle as a stream with two ways to move data. Read and Write go
 * through a position kept in this object, while ReadAt and WriteAt take an offset and leave that
 * position alone. Both kinds of write, and a change of size, mark the stream unflushed until Flush
 * runs. Failures surface as exceptions, with the system's reason added for writes when errno holds
 * one.
 */
#include "talcdb/format/file_stream.h"

#include <cerrno>
#include <cstring>

#include "talcdb/format/messages.h"

namespace talcdb {

namespace {

[[noreturn]] void ReadError() { throw dataproc::EStreamError("Stream read error"); }
// With the system's reason when it gave one ("No space left on device").
[[noreturn]] void WriteError() {
  // Copied first, since building the message may allocate and change errno. Callers zero errno
  // beforehand, so a short write that sets no error doesn't report a stale reason.
  const int error = errno;
  if (error == 0) throw dataproc::EStreamError("Stream write error");
  throw dataproc::EStreamError(std::string("Stream write error: ") + std::strerror(error));
}

}  // namespace

TTalcDBFileStream::TTalcDBFileStream(const std::string& fileName, bool readWrite, bool exclusive)
    : readWrite_(readWrite) {
  const os::TOpenResult opened = os::OpenFile(fileName, readWrite, exclusive);
  // Raising here means the destructor doesn't run, so the unset handle_ is never closed.
  if (!opened.ok) RaiseDatabaseError(fmt::format(kMsgOsCannotOpen, fileName, opened.error));
  handle_ = opened.handle;
}

TTalcDBFileStream::~TTalcDBFileStream() { os::CloseFile(handle_); }

std::int64_t TTalcDBFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t n = os::ReadAt(handle_, buffer, count, position_);
  if (n < 0) ReadError();
  // Advances by what arrived, which may be less than count: 10 bytes got of 16 asked move the
  // position by 10.
  position_ += n;
  return n;
}

std::int64_t TTalcDBFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  if (!readWrite_) throw dataproc::EStreamError("Stream write error");
  // Cleared before the attempt, so a write that fails halfway still leaves the stream unflushed.
  flushed_ = false;
  errno = 0;
  const std::int64_t n = os::WriteAt(handle_, buffer, count, position_);
  if (n < 0) WriteError();
  position_ += n;
  return n;
}

std::int64_t TTalcDBFileStream::Seek(std::int64_t offset, dataproc::TSeekOrigin origin) {
  position_ = dataproc::SeekTarget(offset, origin, position_, [&] { return Size(); });
  if (position_ < 0) position_ = 0;
  return position_;
}

std::int64_t TTalcDBFileStream::Size() {
  const std::int64_t size = os::FileSize(handle_);
  if (size < 0) ReadError();
  return size;
}

void TTalcDBFileStream::SetSize(std::int64_t newSize) {
  errno = 0;
  if (!readWrite_ || !os::Truncate(handle_, newSize)) WriteError();
  flushed_ = false;
}

void TTalcDBFileStream::ReadAt(void* buffer, std::int64_t count, std::int64_t offset) {
  // A partial transfer is an error here, unlike in Read.
  if (count > 0 && os::ReadAt(handle_, buffer, count, offset) != count) ReadError();
}

void TTalcDBFileStream::WriteAt(const void* buffer, std::int64_t count, std::int64_t offset) {
  if (count <= 0) return;
  if (!readWrite_) throw dataproc::EStreamError("Stream write error");
  flushed_ = false;
  errno = 0;
  if (os::WriteAt(handle_, buffer, count, offset) != count) WriteError();
}

void TTalcDBFileStream::Flush() {
  errno = 0;
  // A failed sync raises before the flag is set; a read-only or non-syncing stream skips the sync
  // and still counts as flushed.
  if (readWrite_ && syncing_ && !os::Flush(handle_)) WriteError();
  flushed_ = true;
}

bool TTalcDBFileStream::TryLock(std::int64_t offset, std::int64_t count) {
  return os::TryLockRange(handle_, readWrite_, offset, count);
}

bool TTalcDBFileStream::TryLockShared(std::int64_t offset, std::int64_t count) {
  return os::TryLockRangeShared(handle_, offset, count);
}

bool TTalcDBFileStream::LockedByOthers(std::int64_t offset, std::int64_t count) {
  return os::RangeLockedByOthers(handle_, offset, count);
}

void TTalcDBFileStream::Unlock(std::int64_t offset, std::int64_t count) {
  os::UnlockRange(handle_, offset, count);
}

}  // namespace talcdb
