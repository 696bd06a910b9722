// TFileLockGuard: holds the database file lock for one operation (a table
// read or write, a check of the file) and releases it on every way out,
// errors included. The file object counts nested locks: inside a lock
// already held (a pass over many records) the guard costs no system call,
// and only the outermost release unlocks.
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
