// TRollbackJournal: the file FILE.tdb-journal beside a database, which holds
// the old contents of every byte range a transaction changes in place, so
// that a transaction cut short by a crash or a power cut can be undone.
//
// The journal protocol (FORMAT.md, "Rollback journal"), which
// TTalcDBFileIO keeps:
//
//  1. A transaction starts its journal with a header that records the
//     size of the database before it and a number of its own (the nonce).
//  2. Before a byte range below that size is changed for the first time,
//     its old contents are added to the journal as a record, checked by a
//     CRC-32 that covers the nonce; the journal is synced before the range
//     is written in the database. Bytes past the old size are not
//     journaled: a rollback cuts the file back to its old size.
//  3. The transaction commits by syncing the database and then removing
//     the journal (and syncing its folder). The removal is the commit.
//  4. A journal found under the file lock, with a valid header, is hot: its
//     writer stopped before the commit. Its records, up to the first whose
//     check fails, are written back, the database is cut to the recorded
//     size and synced, and the journal removed (Restore). Every record the
//     writer synced before changing the database passes its check, and a
//     record written since cannot have reached the database yet, so the
//     records that fail (torn, or left by another transaction) are not
//     needed. A journal whose header fails its check was not synced, so
//     its transaction changed nothing in place; it is removed.
//
// One thread; the caller holds the database's file lock throughout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "talcdb/format/file_events.h"
#include "talcdb/format/file_stream.h"
#include "talcdb/format/os_file.h"

namespace talcdb {

class TRollbackJournal {
 public:
  TRollbackJournal() = default;
  ~TRollbackJournal();
  TRollbackJournal(const TRollbackJournal&) = delete;
  TRollbackJournal& operator=(const TRollbackJournal&) = delete;

  static std::string PathFor(const std::string& databasePath) { return databasePath + "-journal"; }
  const std::string& Path() const { return path_; }
  void SetDatabasePath(const std::string& databasePath) { path_ = PathFor(databasePath); }
  void SetEventObserver(const TFileEventObserver* events) { events_ = events; }
  // Without syncing, Sync and the removal hand nothing to the disk (for
  // benchmarks only, as TTalcDBFileStream::SetSyncing).
  void SetSyncing(bool syncing) { syncing_ = syncing; }

  // Whether this object has a journal open (between Begin and Remove).
  bool Started() const { return open_; }
  // Makes the journal (emptied when it exists) with the access rights of
  // the database and writes its header.
  void Begin(std::int64_t databaseSize, os::THandle database);
  // Adds the old contents of count bytes at offset; not synced.
  void Save(std::int64_t offset, const void* bytes, std::int64_t count);
  // Whether anything was added since the last Sync.
  bool Unsynced() const { return unsynced_; }
  void Sync();
  // The commit: closes the journal and removes it from its folder.
  void Remove();
  // Closes and removes the journal without syncing anything.
  void Discard();
  // Closes the journal and leaves it on disk (for Restore).
  void Close();

  // A journal on disk, as Restore reads it.
  struct TContents {
    bool valid = false;  // the header passes its check
    std::int64_t databaseSize = 0;
    struct TRecord {
      std::int64_t offset = 0;
      std::vector<std::uint8_t> bytes;
    };
    std::vector<TRecord> records;  // those before the first that fails its check
  };
  static TContents Read(const std::string& journalPath);

  // Rolls the database back from the journal at journalPath (step 4 above)
  // and removes the journal; true when it held a transaction to undo.
  static bool Restore(const std::string& journalPath, TTalcDBFileStream& database,
                      const TFileEventObserver* events);

 private:
  void Emit(TFileEventKind kind, std::int64_t offset = 0, const void* data = nullptr,
            std::int64_t count = 0) const;
  void Append(const std::vector<std::uint8_t>& bytes);
  [[noreturn]] void Fail(const std::string& reason) const;

  std::string path_;
  const TFileEventObserver* events_ = nullptr;
  os::THandle handle_{};
  bool open_ = false;
  bool unsynced_ = false;
  // A new journal's folder entry is synced with its first contents, so a
  // power cut after the in-place writes cannot lose the journal itself.
  bool entrySynced_ = false;
  bool syncing_ = true;
  std::uint32_t nonce_ = 0;
  std::int64_t size_ = 0;  // bytes written to the journal
};

}  // namespace talcdb
