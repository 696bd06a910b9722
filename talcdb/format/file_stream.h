// TTalcDBFileStream: the stream over a database file on disk.
//
// Besides the stream operations it remembers whether anything was written
// since the last flush (Flushed), offers positioned reads and writes that
// leave the stream position alone, and the byte-range lock the file object
// takes around table operations. The stream owns its operating-system
// handle and closes it when destroyed. One thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "dataproc/stream.h"
#include "talcdb/format/os_file.h"

namespace talcdb {

class TTalcDBFileStream : public dataproc::TStream {
 public:
  // Opens an existing file; raises EDatabaseError
  // "Cannot open file "<name>". <system error text>" when the system
  // refuses (rights, or a share conflict with an exclusive opener).
  TTalcDBFileStream(const std::string& fileName, bool readWrite, bool exclusive);
  ~TTalcDBFileStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, dataproc::TSeekOrigin origin) override;
  std::int64_t Size() override;
  void SetSize(std::int64_t newSize) override;

  // Whole-count transfers at an offset; "Stream read error" or
  // "Stream write error" (dataproc::EStreamError) when fewer bytes move.
  void ReadAt(void* buffer, std::int64_t count, std::int64_t offset);
  void WriteAt(const void* buffer, std::int64_t count, std::int64_t offset);

  // Hands the written data to the disk; then Flushed is true.
  void Flush();
  // Without syncing, Flush hands nothing to the disk (the system writes
  // the data when it will): only benchmarks that compare with other
  // engines run without syncs do this.
  void SetSyncing(bool syncing) { syncing_ = syncing; }
  bool Flushed() const { return flushed_; }

  bool TryLock(std::int64_t offset, std::int64_t count);
  bool TryLockShared(std::int64_t offset, std::int64_t count);
  bool LockedByOthers(std::int64_t offset, std::int64_t count);
  void Unlock(std::int64_t offset, std::int64_t count);

  bool Writable() const { return readWrite_; }
  os::THandle Handle() const { return handle_; }

 private:
  os::THandle handle_;
  bool readWrite_;
  bool flushed_ = true;
  bool syncing_ = true;
  std::int64_t position_ = 0;
};

}  // namespace talcdb
