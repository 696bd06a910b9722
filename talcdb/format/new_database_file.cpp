/*
 * Builds the empty database image, copies it into a memory stream and opens that stream by its
 * registered name; Commit hands the stream's parts to the file writer.
 */
#include "talcdb/format/new_database_file.h"

#include <vector>

#include "dataproc/scope_guard.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/format/messages.h"
#include "talcdb/format/os_file.h"

namespace talcdb {

TNewDatabaseFile::TNewDatabaseFile(std::string path, const TDatabaseDesign& design)
    : path_(std::move(path)) {
  const std::vector<std::uint8_t> image = BuildDatabaseImage(design);
  if (os::FileExists(path_)) RaiseDatabaseError("File '" + path_ + "' already exists");
  bytes_.Write(image.data(), static_cast<std::int64_t>(image.size()));
  handle_ = RegisterMemoryDatabase(&bytes_);
  // A constructor that throws runs no destructor, so without this guard a failed Open would leave
  // the table pointing at a destroyed stream.
  dataproc::ScopeGuard unregisterOnFailure([&] { UnregisterMemoryDatabase(handle_); });
  file_.Open(MemoryDatabaseName(handle_), mtMemory, false, false);
  unregisterOnFailure.Dismiss();
}

TNewDatabaseFile::~TNewDatabaseFile() {
  file_.Close();
  UnregisterMemoryDatabase(handle_);
}

void TNewDatabaseFile::Commit(bool flush) { WriteNewDatabaseFile(path_, bytes_.Parts(), flush); }

}  // namespace talcdb
