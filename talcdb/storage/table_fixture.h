// Test fixture: a database held in a registered memory stream, its file
// object, and table storage objects opened on it; Reopen reads everything
// again from the bytes, as a new connection would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataproc/memory_stream.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/storage/table_io.h"
#include "talcdb/storage/test_database.h"

namespace talcdb::testing {

class TMemoryDatabase {
 public:
  explicit TMemoryDatabase(const std::string& bytes) : stream_(bytes) {
    handle_ = RegisterMemoryDatabase(&stream_);
    Connect();
  }
  ~TMemoryDatabase() {
    table_.reset();
    file_.reset();
    UnregisterMemoryDatabase(handle_);
  }

  TTalcTableIO& Table() { return *table_; }
  TTalcDBFileIO& File() { return *file_; }
  // The database bytes as they stand.
  std::string Bytes() const { return stream_.ToString(); }
  std::int64_t Size() { return stream_.Size(); }

  // Drops every cached structure and loads the table again from the bytes.
  void Reopen() { Connect(); }

 private:
  void Connect() {
    table_.reset();
    file_ = std::make_unique<TTalcDBFileIO>();
    file_->Open(MemoryDatabaseName(handle_), mtMemory, false, false);
    table_ = std::make_unique<TTalcTableIO>(*file_, "table");
    table_->Open();
  }

  dataproc::TMemoryStream stream_;
  std::uint32_t handle_ = 0;
  std::unique_ptr<TTalcDBFileIO> file_;
  std::unique_ptr<TTalcTableIO> table_;
};

// Slots of a list, in list order.
inline std::vector<std::int32_t> Slots(const TEntryList& list) {
  std::vector<std::int32_t> slots;
  for (const TListEntry& e : list) slots.push_back(e.slot);
  return slots;
}

}  // namespace talcdb::testing
