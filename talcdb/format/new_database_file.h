// TNewDatabaseFile: a new database file built in memory and written once.
//
// A tool that fills a new database in one go (talcdb import-mythes) opens
// it here, appends its records through File() and table storage exactly as
// it would to a database on disk, and calls Commit. Until then the database
// lives in memory (TChunkedStream), registered as an in-memory database, so an
// append costs no system call and no file lock; Commit writes the finished
// bytes to the file through a temporary file and a rename. The file then
// holds exactly the bytes that appending the same records one by one to the
// database on disk would have left, and no half-built database ever carries
// its name: when the tool fails before Commit, there is no file at all.
//
// Owns the memory stream and the file object; table storage objects opened
// on File() must be destroyed before this object. One thread.
#pragma once

#include <cstdint>
#include <string>

#include "talcdb/format/chunked_stream.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/file_io.h"

namespace talcdb {

class TNewDatabaseFile {
 public:
  // The new database of the design, open in memory. Raises EDatabaseError
  // when the design breaks a limit (BuildDatabaseImage) or the file exists.
  TNewDatabaseFile(std::string path, const TDatabaseDesign& design);
  ~TNewDatabaseFile();
  TNewDatabaseFile(const TNewDatabaseFile&) = delete;
  TNewDatabaseFile& operator=(const TNewDatabaseFile&) = delete;

  TTalcDBFileIO& File() { return file_; }
  const std::string& Path() const { return path_; }

  // Writes the database as it stands to the file (WriteNewDatabaseFile);
  // with flush set the bytes are on the disk when it returns.
  void Commit(bool flush);

 private:
  std::string path_;
  TChunkedStream bytes_;
  std::uint32_t handle_ = 0;
  TTalcDBFileIO file_;
};

}  // namespace talcdb
