// TFileLockGuard: holds the database file lock for one operation (a table
// read or write, a check of the file) and releases it on every way out,
// errors included. The file object counts nested locks: inside a lock
// already held (a pass over many records) the guard costs no system call,
// and only the outermost release unlocks.
//
// The outermost release commits what the operation wrote, and raises when
// the commit fails (the writes are then rolled back). Left by an exception
// after writing, the guard rolls the writes back, or, inside a lock held
// around it, dooms the transaction of that lock (TTalcDBFileIO::Unlock).
#pragma once

#include <cstdint>
#include <exception>

#include "talcdb/format/file_io.h"

namespace talcdb {

class TFileLockGuard {
 public:
  explicit TFileLockGuard(TTalcDBFileIO& file) : TFileLockGuard(&file) {}
  // No file: the guard does nothing. (Not a std::optional of a guard: its
  // destructor may raise, and an optional's may not.)
  explicit TFileLockGuard(TTalcDBFileIO* file)
      : file_(file), exceptions_(std::uncaught_exceptions()) {
    if (file_ == nullptr) return;
    file_->Lock();
    writes_ = file_->OwnWrites();
  }
  ~TFileLockGuard() noexcept(false) {
    if (file_ == nullptr) return;
    if (std::uncaught_exceptions() == exceptions_) {
      file_->Unlock();
      return;
    }
    try {
      file_->Unlock(file_->OwnWrites() != writes_);
    } catch (...) {
      // The first failure is the one reported; closing the file releases
      // the lock in any case, and the journal undoes what stays.
    }
  }
  TFileLockGuard(const TFileLockGuard&) = delete;
  TFileLockGuard& operator=(const TFileLockGuard&) = delete;

 private:
  TTalcDBFileIO* file_;
  int exceptions_;
  std::uint64_t writes_ = 0;
};

}  // namespace talcdb
