// TTableLockScope: holds the file lock of one table's database across many
// operations — a batch of lookups, a pass of a filter, a run of appends —
// so that they take and check the lock once instead of once each.
//
// Taking the scope locks the file and brings the table's storage up to date
// with what other openers wrote (TTalcTableIO::Synchronize); every record
// operation inside it nests in this lock, which costs no system call. While
// the scope is held no other process can write, so a scope that lasts long
// calls Renew now and then (every few milliseconds costs nothing to speak
// of): when another process waits for the lock, Renew lets it go, waits
// until that process had its turn, takes it again and catches up with what
// was written. Another opener's lock wait times out after its lock settings
// (by default 20 tries 100 ms apart); a scope should be renewed well within
// that.
//
// Stack-only; the table's storage must outlive the scope. One thread.
#pragma once

#include "talcdb/format/file_lock_guard.h"
#include "talcdb/storage/table_io.h"

namespace talcdb {

class TTableLockScope {
 public:
  explicit TTableLockScope(TTalcTableIO& table) : table_(table), lock_(table.File()) {
    table_.Synchronize();
  }
  TTableLockScope(const TTableLockScope&) = delete;
  TTableLockScope& operator=(const TTableLockScope&) = delete;

  // Lets the openers that wait for the lock write, then holds it again, up
  // to date; one system call when nobody waits. Inside an outer lock the
  // file stays locked and nothing happens.
  void Renew() {
    if (table_.File().Yield()) table_.Synchronize();
  }

 private:
  TTalcTableIO& table_;
  TFileLockGuard lock_;
};

}  // namespace talcdb
