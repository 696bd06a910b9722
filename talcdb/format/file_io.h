// TTalcDBFileIO: the engine's one gateway to a database file.
//
// It opens a database on disk or in memory, checks the file header, keeps
// the options block and the table directory in memory, selects the
// compression and encryption modules the options block names, checks
// passwords, takes the byte-range lock around table operations, reads and
// writes the fixed-size structures of tables, and runs every compression
// and encryption of stored data through its two managers, one processing
// lock at a time.
//
// Reads of a disk database go through a read-only memory map of the file
// (TFileMap; plain reads where the system will not map it), which shows
// every opener's writes as soon as they are made. Every writer bumps the
// file's change counter (layout.h) under the lock before its first write;
// whenever the object takes the lock it compares the counter (read through
// the map), the file's size and its last-write time with what it saw last,
// and on any difference reads the table directory again and counts a
// foreign change (ForeignChanges), so that table storage reloads what it
// keeps. Under the lock every opener therefore sees the file exactly as it
// is. Opened exclusively, no other opener can exist: the lock then costs
// no system call and nothing is checked. A new database that is filled in one go lives on the
// memory medium until it is written out whole (TNewDatabaseFile).
//
// Every read is checked against the size of the file: a structure that
// points outside the file, or breaks the limits of the format, is refused
// with "Database file '<name>' is a invalid TalcDB"; nothing is read out of
// bounds and no chain is followed further than its declared length.
//
// Ownership: the object owns both managers and, for a disk database, its
// file stream; a memory database's stream belongs to the host. The owner
// (the database component) must outlive the object. One thread at a time,
// except that the pipelines hold the processing lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dataproc/data_pipeline.h"
#include "dataproc/data_process_mgr.h"
#include "dataproc/memory_stream.h"
#include "dataproc/stream.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/extension_record.h"
#include "talcdb/format/file_events.h"
#include "talcdb/format/file_io_owner.h"
#include "talcdb/format/file_map.h"
#include "talcdb/format/file_stream.h"
#include "talcdb/format/key_record.h"
#include "talcdb/format/options_block.h"
#include "talcdb/format/rollback_journal.h"
#include "talcdb/format/tab_items.h"
#include "talcdb/format/table_directory.h"
#include "talcdb/format/table_header.h"

namespace talcdb {

// Attempts at writing one blob when its verification keeps failing.
constexpr int kBlobWriteAttempts = 3;

// Where a field that is read lies, for the messages that name it: its
// table, the slot of its record and its name; valid for the one call.
struct TFieldSite {
  std::string_view table;
  std::int32_t slot = -1;
  std::string_view field;
};

class TTalcDBFileIO {
 public:
  explicit TTalcDBFileIO(TTalcDBFileIOOwner* database = nullptr);
  TTalcDBFileIO(const TTalcDBFileIO&) = delete;
  TTalcDBFileIO& operator=(const TTalcDBFileIO&) = delete;
  ~TTalcDBFileIO();

  // Opens and checks the database; does nothing when already open. A
  // failure leaves the object closed.
  void Open(const std::string& fileName, TTalcDBMediumType medium, bool readOnly, bool exclusive);
  void Close();
  bool IsOpen() const { return stream_ != nullptr; }

  bool IsFlushed() const;
  void Flush();
  // True for a plain database; for an encrypted one, whether the password
  // matches the file's check (and then the cipher is keyed): the key
  // record's Argon2id check when the file has one, else the legacy check
  // text, whose SHA-0 keying anyone who reads the file can repeat.
  bool CheckPassword(std::string_view password);

  // The byte-range lock on byte 1 of a disk database, retried as the owner's
  // lock settings say, then "Wait for unlock time out". The retries count
  // the attempts since the last commit another opener made: a waiter in a
  // queue of writers that each commit in turn waits on (up to ten times
  // the retries in all); one holder that keeps the lock without committing
  // times it out after the retries. Nested calls only
  // count, so an operation that runs inside another keeps the one lock.
  // Nothing for a memory database.
  // A process that waits for the lock says so with a shared lock on byte 2
  // while it waits; an opener that holds the lock across many operations
  // asks with Yield whether anybody waits, and if so lets go, waits until
  // they had their turn, and takes the lock again (true then: the file may
  // have changed). Only the outermost lock yields.
  // Under the lock a disk database's writes form one transaction
  // (rollback_journal.h): the outermost Unlock commits them, and
  // Unlock(true), a failure's way out, rolls them back. A failure inside
  // a nested lock that wrote anything (Unlock(true) at depth > 1) dooms
  // the transaction: it is rolled back at its end. Lock rolls back a hot
  // journal first, one of a writer that stopped; a read-only opener does
  // it through a handle of its own that may write, or raises
  // "Database file '<name>' has an unfinished write ..." when it cannot.
  void Lock();
  void Unlock(bool failed = false);
  // False inside a transaction that StartTransaction began.
  bool Yield();

  // A transaction over many operations (an import, an update of many
  // records, an API batch): the lock is held until the matching Commit or
  // Rollback; Yield lets nobody in meanwhile. Commit of a doomed
  // transaction rolls it back and raises "A write of the transaction
  // failed; ...". A memory database writes in place without a journal:
  // there Rollback undoes nothing. Nested transactions count; only the
  // outermost ends the transaction.
  void StartTransaction();
  void CommitTransaction();
  void RollbackTransaction();
  bool InTransaction() const { return explicitDepth_ > 0; }
  // The journal of a disk database ("FILE.tdb-journal").
  std::string JournalPath() const { return TRollbackJournal::PathFor(fileName_); }

  void GetTableNames(std::vector<std::string>& names);
  // The header is checked against the limits and the size of the file.
  void ReadTableHeader(int tableIndex, TTableHeader& header);
  void WriteTableHeader(int tableIndex, const TTableHeader& header);

  // Positioned transfers; a read outside the file is an invalid database.
  void ReadAt(void* buffer, std::int64_t offset, std::int64_t count);
  // The same, never through the map: for scattered reads made once, where
  // the first touch of each mapped page would cost more than the copy.
  void ReadCopy(void* buffer, std::int64_t offset, std::int64_t count);
  // The count bytes at offset where they can be read in place (a mapped
  // disk database), valid until the file is closed; null otherwise, and
  // the caller then uses ReadAt. Outside the file: an invalid database.
  // The bytes are those of the file as it is now: read them under the lock.
  const std::uint8_t* View(std::int64_t offset, std::int64_t count);
  void WriteAt(const void* buffer, std::int64_t offset, std::int64_t count);
  // Zero bytes from offset up to end.
  void WriteZeros(std::int64_t offset, std::int64_t end);
  std::int64_t FileSize();

  void LoadRecordTab(const TTableHeader& header, TRecordTabItems& items, TIntegerAry& blocks);
  // The record tab as LoadRecordTab reads it and, when withIndexes, beside
  // it every index's tab blocks and next links (indexBlocks[i], links[i]),
  // read in the same pass. An index without a tab, or whose tab is damaged,
  // gets no blocks and no links; only a damaged record tab is an invalid
  // database. Returns how many of the items are deleted.
  std::int64_t LoadTableTabs(const TTableHeader& header, TRecordTabItems& items,
                             TIntegerAry& blocks, std::vector<TIntegerAry>& indexBlocks,
                             std::vector<TIndexLinks>& links, bool withIndexes);
  void LoadIndexTab(const TTableHeader& header, int index, TIntegerAry& blocks,
                    TIndexTabItems& items);
  // The offsets of index's tab blocks alone.
  void LoadIndexTabBlocks(const TTableHeader& header, int index, TIntegerAry& blocks);
  void MarkDeleted(std::int64_t itemOffset);

  // Reads one stored field and decodes it into target (emptied first).
  // A blob whose locator gives it more stored bytes than its area holds
  // is refused, naming site when given (else the locator's offset): its
  // bytes past the capacity belong to other structures, and none of them
  // is read.
  void ReadFieldOfRecord(dataproc::TMemoryStream& target, std::int64_t itemOffset, bool compressed,
                         bool encrypted, bool isBlob, std::int32_t width, std::int32_t fieldOffset);
  void ReadFieldAt(dataproc::TMemoryStream& target, std::int64_t offset, bool compressed,
                   bool encrypted, bool isBlob, std::int32_t width,
                   const TFieldSite* site = nullptr);

  // Writes a blob's stored bytes where the placement says and pads them
  // with zeros. When the options block asks for verification, the bytes
  // are read back, decoded and compared by CRC-32 with plain; a mismatch
  // encodes plain again and rewrites, kBlobWriteAttempts times in all,
  // then raises "Blob data of database file '<name>' cannot be verified".
  void WriteBlobData(const TBlobPlacement& place, dataproc::TMemoryStream& stored,
                     dataproc::TMemoryStream& plain, bool compressed, bool encrypted);

  // The pipelines, under the processing lock.
  void EncodeBlob(dataproc::TMemoryStream& source, dataproc::TMemoryStream& target, bool compressed,
                  bool encrypted);
  void DecodeBlob(dataproc::TMemoryStream& source, dataproc::TMemoryStream& target, bool compressed,
                  bool encrypted);
  void EncodeValue(const void* source, void* target, bool encrypted, std::int32_t size);
  void DecodeValue(const void* source, void* target, bool encrypted, std::int32_t size);

  const std::string& FileName() const { return fileName_; }
  TTalcDBMediumType MediumType() const { return medium_; }
  bool Exclusive() const { return exclusive_; }
  bool ReadOnly() const { return readOnly_; }
  bool FileReadOnly() const { return fileReadOnly_; }
  const TOptionsBlock& OptionsBlock() const { return options_; }
  // How the file's texts are held and ordered: its extension record, or
  // the legacy form (Windows-1252, "root") when it has none.
  const TExtensionRecord& TextForm() const { return textForm_; }
  bool HasExtensionRecord() const { return hasExtension_; }
  // The key record of an encrypted file keyed by Argon2id; none for a plain
  // file and for the legacy form.
  const std::optional<TKeyRecord>& KeyRecord() const { return keyRecord_; }
  // Encrypted in the legacy form: its key follows from its own bytes.
  bool LegacyEncryption() const { return Encrypted() && !keyRecord_; }
  // Writes the extension record (the caller holds the lock); a legacy file
  // gains one. Only an explicit request does this: opening, reading and
  // writing records never add it.
  void WriteExtension(const TExtensionRecord& record);
  const TTableDirectory& Directory() const { return directory_; }
  bool Compressed() const { return options_.Compressed(); }
  bool Encrypted() const { return options_.Encrypted(); }
  bool VerifyBlobs() const { return options_.VerifyBlobs(); }
  dataproc::TStream* Stream() const { return stream_; }
  dataproc::TCompressMgr& CompressMgr() { return *compressMgr_; }
  dataproc::TEncryptMgr& EncryptMgr() { return *encryptMgr_; }

  // Replaces the sleep between lock attempts (tests count the waits).
  void SetSleep(std::function<void(int milliseconds)> sleep) { sleep_ = std::move(sleep); }

  // How many times the lock found the file changed by another opener since
  // this object opened it. Whatever was read from the file before may be
  // stale when the number differs from the one seen then.
  std::uint64_t ForeignChanges() const { return foreignChanges_; }
  // The change counter as this object last saw or wrote it; -1 while the
  // file has none (no writer of ours has written it yet).
  std::int64_t ChangeCount() const { return changeCount_; }
  // How many writes this object has made since it opened the file.
  std::uint64_t OwnWrites() const { return ownWrites_; }

  // Called before every write (offset, count) and at every flush (-1, 0);
  // a test's crash layer stops an operation by throwing from it. Empty in
  // production.
  using TWriteObserver = std::function<void(std::int64_t offset, std::int64_t count)>;
  void SetWriteObserver(TWriteObserver observer) { writeObserver_ = std::move(observer); }
  // Without the journal every write goes to the file at once and nothing
  // is rolled back, as older programs write: only benchmarks that measure
  // what the journal costs turn it off (before the first write).
  void SetJournaled(bool journaled) { journaled_ = journaled; }
  // Without syncs nothing is handed to the disk before the system writes
  // it: a power cut can then leave any mix of old and new bytes. Only
  // benchmarks that compare with other engines' settings without syncs
  // turn it off (after the open).
  void SetSyncing(bool syncing) {
    if (fileStream_) fileStream_->SetSyncing(syncing);
    journal_.SetSyncing(syncing);
  }
  // How many pages changed in place a transaction holds in memory before
  // it syncs the journal and writes them (tests make it small).
  void SetHeldPageLimit(std::size_t pages) { heldPageLimit_ = pages; }
  // Sees every change made on disk to the database and its journal, as
  // they reach the system (file_events.h): the crash tests' I/O layer.
  void SetFileEventObserver(TFileEventObserver observer) {
    fileEvents_ = std::move(observer);
    journal_.SetEventObserver(&fileEvents_);
  }

 private:
  void OpenDisk(const std::string& fileName, bool readOnly, bool exclusive);
  void OpenMemory(const std::string& fileName);
  void CheckHeader(const std::uint8_t* header, std::int64_t available) const;
  // count bytes at offset lie inside the file; else an invalid database.
  void CheckInside(std::int64_t offset, std::int64_t count);
  // A read, already checked, from the file (or the memory database) itself.
  void ReadUnmapped(void* buffer, std::int64_t offset, std::int64_t count);
  void ReadFixedPart();
  void ReadExtension();
  void ReadKeyRecord();
  // take(items of one block, slot of its first item, item count)
  using TTabItemsReader = std::function<void(const std::uint8_t*, std::int64_t, std::int64_t)>;
  // One chain of tab blocks to read: its blocks' offsets go to blocks.
  struct TTabChain {
    std::int32_t firstBlock = 0;
    int itemSize = 0;
    TIntegerAry* blocks = nullptr;
    TTabItemsReader take;
    bool required = true;  // else a damaged chain is dropped
    bool failed = false;
  };
  void LoadTabs(std::vector<TTabChain>& chains, std::int32_t total);
  void LoadTab(std::int32_t firstBlock, std::int32_t total, int itemSize, TIntegerAry& blocks,
               const TTabItemsReader& take);
  dataproc::TDataProcessors Processors();
  // The file's size and last-write time as this object left them.
  void RememberStamp();
  // Reads the directory again when another opener changed the file since,
  // and remembers the file as it now is.
  void RevalidateCache();
  // The counter stored in the file; -1 when its signature is missing.
  std::int64_t ReadChangeCount();
  // Bumps the counter in the file, once per lock (every write outside one).
  void BumpChangeCount();
  void WriteDisk(const void* buffer, std::int64_t offset, std::int64_t count);

  // ---- The transaction of the lock (file_io_transaction.cpp) ----
  // Takes the lock of stream without giving up, or as the owner's lock
  // settings say; false when they ran out.
  bool AcquireLock(TTalcDBFileStream& stream);
  // Rolls back the hot journal a stopped writer left, if any; true when
  // there was one. The caller holds the lock; a read-only handle lets go
  // of it for the rollback and takes it again when relock.
  bool RecoverHotJournal(bool relock = true);
  // A write of a transaction: in-place bytes are journaled first.
  void WriteInTransaction(const std::uint8_t* bytes, std::int64_t offset, std::int64_t count);
  void WriteFile(const void* buffer, std::int64_t offset, std::int64_t count);
  void SyncFile();
  // Journals and writes the pages held back.
  void WritePending();
  void CommitWrites();
  void RollbackWrites();
  // The pages held back change what is read of count bytes at offset.
  bool PendingOverlaps(std::int64_t offset, std::int64_t count) const;
  void OverlayPending(void* buffer, std::int64_t offset, std::int64_t count) const;
  [[noreturn]] void Invalid() const;

  TTalcDBFileIOOwner* database_;
  TTalcDBMediumType medium_ = mtDisk;
  bool exclusive_ = false;
  bool readOnly_ = false;
  bool fileReadOnly_ = false;
  std::string fileName_;
  std::unique_ptr<TTalcDBFileStream> fileStream_;  // the stream of a disk database
  dataproc::TStream* stream_ = nullptr;
  std::int64_t knownSize_ = 0;  // the file is at least this long
  int lockDepth_ = 0;
  bool writtenUnderLock_ = false;  // since the lock was taken
  TFileMap map_;                   // the bytes of a disk database
  std::int64_t stampSize_ = -1;
  std::int64_t stampTime_ = -1;
  std::int64_t changeCount_ = -1;
  std::uint64_t ownWrites_ = 0;
  std::uint64_t foreignChanges_ = 0;
  bool bumpedUnderLock_ = false;  // the counter was bumped since the lock was taken
  TWriteObserver writeObserver_;
  TFileEventObserver fileEvents_;
  TRollbackJournal journal_;
  // The transaction that runs under the lock: the file's size before it,
  // the pages whose old bytes are in the synced journal, and the new bytes
  // of pages changed in place whose old bytes are not synced yet, held
  // here (and read from here) until they are.
  struct TTransaction {
    bool active = false;
    bool doomed = false;
    bool appendsUnsynced = false;
    std::int64_t originalSize = 0;
    std::set<std::int64_t> journaled;
    std::map<std::int64_t, std::vector<std::uint8_t>> pending;
  };
  TTransaction transaction_;
  int explicitDepth_ = 0;
  bool journalAtOpen_ = false;  // a journal was there and the lock busy at the open
  std::size_t heldPageLimit_ = 2048;
  bool journaled_ = true;
  std::unique_ptr<dataproc::TCompressMgr> compressMgr_;
  std::unique_ptr<dataproc::TEncryptMgr> encryptMgr_;
  std::recursive_mutex processingLock_;
  TOptionsBlock options_;
  TExtensionRecord textForm_ = LegacyTextForm();
  bool hasExtension_ = false;
  std::optional<TKeyRecord> keyRecord_;
  TTableDirectory directory_;
  std::function<void(int)> sleep_;
};

}  // namespace talcdb
