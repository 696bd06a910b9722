// TBatchLock: the file lock a command holds across a batch of reads (the
// lookups of `lookup --batch`, the records `filter` prints), so that each
// read takes no lock of its own. Every kBatchLockMilliseconds the batch
// lets in the writers that wait (TTableLockScope::Renew), so that a long
// batch, or one whose output is read slowly, never makes them time out.
#pragma once

#include <chrono>

#include "talcdb/storage/table_lock_scope.h"

namespace talcdb::tool {

// How long a waiting writer may wait for a batch at most; well within the
// 2 s that lock waits last by default.
constexpr auto kBatchLockMilliseconds = std::chrono::milliseconds(20);

class TBatchLock {
 public:
  explicit TBatchLock(TTalcTableIO& table)
      : scope_(table), renewAt_(std::chrono::steady_clock::now() + kBatchLockMilliseconds) {}

  // Called between two reads of the batch.
  void Tick() {
    const auto now = std::chrono::steady_clock::now();
    if (now < renewAt_) return;
    scope_.Renew();
    renewAt_ = std::chrono::steady_clock::now() + kBatchLockMilliseconds;
  }

 private:
  TTableLockScope scope_;
  std::chrono::steady_clock::time_point renewAt_;
};

}  // namespace talcdb::tool
