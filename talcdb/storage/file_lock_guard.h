// TFileLockGuard: holds the database file lock for one table operation and
// releases it on every way out, errors included. The lock is not
// re-entrant, so an operation takes it exactly once.
#pragma once

#include "talcdb/format/file_io.h"

namespace talcdb {

class TFileLockGuard {
 public:
  explicit TFileLockGuard(TTalcDBFileIO& file) : file_(file) { file_.Lock(); }
  ~TFileLockGuard() {
    try {
      file_.Unlock();
    } catch (...) {
      // Closing the file releases the lock in any case.
    }
  }
  TFileLockGuard(const TFileLockGuard&) = delete;
  TFileLockGuard& operator=(const TFileLockGuard&) = delete;

 private:
  TTalcDBFileIO& file_;
};

}  // namespace talcdb
