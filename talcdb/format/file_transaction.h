// TFileTransaction: a transaction of a database file held for one scope
// (TTalcDBFileIO::StartTransaction): Commit ends it, and a scope left
// without (an error) rolls every write of it back. Stack-only; the file
// object must outlive it.
#pragma once

#include "talcdb/format/file_io.h"

namespace talcdb {

class TFileTransaction {
 public:
  explicit TFileTransaction(TTalcDBFileIO& file) : file_(file) { file_.StartTransaction(); }
  ~TFileTransaction() {
    if (ended_) return;
    try {
      file_.RollbackTransaction();
    } catch (...) {
      // The journal left behind is rolled back by the next opener.
    }
  }
  TFileTransaction(const TFileTransaction&) = delete;
  TFileTransaction& operator=(const TFileTransaction&) = delete;

  void Commit() {
    ended_ = true;
    file_.CommitTransaction();
  }

 private:
  TTalcDBFileIO& file_;
  bool ended_ = false;
};

}  // namespace talcdb
