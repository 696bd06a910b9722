/*
 * Keeps the old bytes of a database in a side file so that an interrupted change can be undone.
 * Begin creates the journal and its header, Save appends old bytes as checked records, and Sync
 * must succeed before the caller overwrites what was saved. Remove ends the change by deleting the
 * journal; if the file is still there later, Restore reads it, writes the old bytes back and cuts
 * the database to its former size. Observers hear of each step before it happens, so one that
 * throws prevents it.
 */
#include "talcdb/format/rollback_journal.h"

#include <cerrno>
#include <cstring>
#include <random>

#include "dataproc/hash_checksum.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"

namespace talcdb {

using namespace layout;

namespace {

// The nonce goes into the checksum though it is not stored in the record, so a record left from a
// journal with another nonce fails the check even when its own bytes are intact.
std::uint32_t RecordCheck(std::uint32_t nonce, const std::uint8_t* record, std::int64_t count) {
  std::vector<std::uint8_t> checked(4 + static_cast<std::size_t>(count));
  PutInt32(checked.data(), static_cast<std::int32_t>(nonce));
  std::memcpy(checked.data() + 4, record, static_cast<std::size_t>(count));
  return dataproc::BufferCRC32(checked.data(), checked.size());
}

std::string ErrorText() { return errno != 0 ? std::strerror(errno) : "unknown error"; }

}  // namespace

// Closes without deleting: a journal abandoned by an exception stays on disk for Restore.
TRollbackJournal::~TRollbackJournal() {
  if (open_) os::CloseFile(handle_);
}

void TRollbackJournal::Emit(TFileEventKind kind, std::int64_t offset, const void* data,
                            std::int64_t count) const {
  if (events_ && *events_) (*events_)({TFileRole::kJournal, kind, offset, data, count});
}

void TRollbackJournal::Fail(const std::string& reason) const {
  RaiseDatabaseError(fmt::format(kMsgJournalWrite, path_, reason));
}

void TRollbackJournal::Begin(std::int64_t databaseSize, os::THandle database) {
  if (open_) Discard();
  Emit(TFileEventKind::kCreate);
  const os::TOpenResult made = os::CreateOrTruncateFile(path_);
  if (!made.ok) Fail(made.error);
  handle_ = made.handle;
  // Set before the next step that can fail, so that the destructor closes the handle if it does.
  open_ = true;
  if (!os::CopyAccessRights(database, handle_)) Fail(ErrorText());
  size_ = 0;
  // A new file means a new folder entry, which the first Sync has to make durable.
  entrySynced_ = false;
  std::random_device random;
  nonce_ = random();
  std::vector<std::uint8_t> header(kJournalHeaderSize, 0);
  std::memcpy(header.data(), kJournalSignature, kJournalSignatureSize);
  PutInt32(header.data() + kJournalVersionAt, kJournalVersion);
  PutInt32(header.data() + kJournalNonceAt, static_cast<std::int32_t>(nonce_));
  PutInt64(header.data() + kJournalSizeAt, databaseSize);
  // Covers the bytes in front of the check field, so it is computed after the other fields are
  // filled in.
  PutInt32(header.data() + kJournalHeaderCheckAt,
           static_cast<std::int32_t>(dataproc::BufferCRC32(header.data(), kJournalHeaderCheckAt)));
  Append(header);
}

void TRollbackJournal::Append(const std::vector<std::uint8_t>& bytes) {
  const auto count = static_cast<std::int64_t>(bytes.size());
  Emit(TFileEventKind::kWrite, size_, bytes.data(), count);
  // Cleared so that ErrorText cannot report a leftover from an earlier call; if it stays 0, the
  // text is "unknown error".
  errno = 0;
  if (os::WriteAt(handle_, bytes.data(), count, size_) != count) Fail(ErrorText());
  // Moves on only after a complete write, as size_ is the position of the next record.
  size_ += count;
  unsynced_ = true;
}

// Takes the bytes as they were before the change. Long ranges are split: with limit L, a count of
// 2L + 5 gives records of L, L and 5 bytes at offset, offset + L and offset + 2L. Read rejects
// longer records, so both must use the same limit.
void TRollbackJournal::Save(std::int64_t offset, const void* bytes, std::int64_t count) {
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t n = std::min<std::int64_t>(count - done, kJournalRecordLimit);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(kJournalRecordHead + n + 4));
    PutInt64(record.data(), offset + done);
    PutInt32(record.data() + 8, static_cast<std::int32_t>(n));
    std::memcpy(record.data() + kJournalRecordHead, static_cast<const std::uint8_t*>(bytes) + done,
                static_cast<std::size_t>(n));
    PutInt32(record.data() + kJournalRecordHead + n,
             static_cast<std::int32_t>(RecordCheck(nonce_, record.data(), kJournalRecordHead + n)));
    Append(record);
    done += n;
  }
}

// With syncing_ off, the event and the flags still change but nothing is forced to disk. The
// folder is synced once per journal, since later appends do not alter its entry.
void TRollbackJournal::Sync() {
  if (!open_ || !unsynced_) return;
  Emit(TFileEventKind::kSync);
  errno = 0;
  if (syncing_ && !os::Flush(handle_)) Fail(ErrorText());
  if (syncing_ && !entrySynced_) os::SyncFolderOf(path_);
  entrySynced_ = true;
  unsynced_ = false;
}

// This is the point of no return: once the file is gone, Restore has nothing to undo the change
// with. A failed delete therefore raises, unlike in Discard.
void TRollbackJournal::Remove() {
  if (!open_) return;
  Emit(TFileEventKind::kRemove);
  os::CloseFile(handle_);
  open_ = false;
  errno = 0;
  if (!os::RemoveFile(path_)) Fail(ErrorText());
  if (syncing_) os::SyncFolderOf(path_);
}

// Also deletes a journal this object did not open, as long as one lies at path_.
void TRollbackJournal::Discard() {
  if (open_) os::CloseFile(handle_);
  open_ = false;
  unsynced_ = false;
  if (os::FileExists(path_)) {
    Emit(TFileEventKind::kRemove);
    os::RemoveFile(path_);
    os::SyncFolderOf(path_);
  }
}

// Leaves the file on disk, so the change can still be rolled back by Restore.
void TRollbackJournal::Close() {
  if (open_) os::CloseFile(handle_);
  open_ = false;
  unsynced_ = false;
}

TRollbackJournal::TContents TRollbackJournal::Read(const std::string& journalPath) {
  TContents contents;
  const os::TOpenResult opened = os::OpenFile(journalPath, false, false);
  if (!opened.ok) return contents;
  const std::int64_t size = os::FileSize(opened.handle);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  const std::int64_t read = os::ReadAt(opened.handle, bytes.data(), size, 0);
  os::CloseFile(opened.handle);
  // Also catches a FileSize of -1, for which the buffer is empty.
  if (read != size || size < kJournalHeaderSize) return contents;
  const std::uint8_t* header = bytes.data();
  if (std::memcmp(header, kJournalSignature, kJournalSignatureSize) != 0 ||
      GetUInt32(header + kJournalHeaderCheckAt) !=
          dataproc::BufferCRC32(header, kJournalHeaderCheckAt) ||
      GetUInt32(header + kJournalVersionAt) != kJournalVersion)
    return contents;
  contents.valid = true;
  contents.databaseSize = GetInt64(header + kJournalSizeAt);
  const std::uint32_t nonce = GetUInt32(header + kJournalNonceAt);
  // Stops at the first record that is cut short or fails its check and keeps those before it, so a
  // torn tail does not make the journal invalid. This relies on Sync before database writes: a
  // record that never reached the disk then guards bytes not yet changed. A record of 100 bytes
  // moves at by kJournalRecordHead + 104.
  for (std::int64_t at = kJournalHeaderSize; at + kJournalRecordHead + 4 <= size;) {
    const std::uint8_t* record = bytes.data() + at;
    const std::int64_t offset = GetInt64(record);
    // Read as unsigned into 64 bits, so a damaged count turns into a large number that the limit
    // rejects, not a negative one.
    const std::int64_t count = GetUInt32(record + 8);
    if (count <= 0 || count > kJournalRecordLimit || at + kJournalRecordHead + count + 4 > size)
      break;
    if (GetUInt32(record + kJournalRecordHead + count) !=
        RecordCheck(nonce, record, kJournalRecordHead + count))
      break;
    if (offset < 0 || offset + count > contents.databaseSize) break;
    contents.records.push_back(
        {offset, std::vector<std::uint8_t>(record + kJournalRecordHead,
                                           record + kJournalRecordHead + count)});
    at += kJournalRecordHead + count + 4;
  }
  return contents;
}

bool TRollbackJournal::Restore(const std::string& journalPath, TTalcDBFileStream& database,
                               const TFileEventObserver* events) {
  const auto emit = [&](TFileRole role, TFileEventKind kind, std::int64_t offset, const void* data,
                        std::int64_t count) {
    if (events && *events) (*events)({role, kind, offset, data, count});
  };
  const TContents contents = Read(journalPath);
  if (contents.valid) {
    // Applied in the order saved, so where two records overlap the later one wins; bytes already
    // changed must not be saved again.
    for (const TContents::TRecord& record : contents.records) {
      const auto count = static_cast<std::int64_t>(record.bytes.size());
      emit(TFileRole::kDatabase, TFileEventKind::kWrite, record.offset, record.bytes.data(), count);
      database.WriteAt(record.bytes.data(), count, record.offset);
    }
    // Drops what the change appended: a database of 40960 bytes that grew to 49152 loses its last
    // 8192.
    if (database.Size() > contents.databaseSize) {
      emit(TFileRole::kDatabase, TFileEventKind::kTruncate, contents.databaseSize, nullptr, 0);
      database.SetSize(contents.databaseSize);
    }
    emit(TFileRole::kDatabase, TFileEventKind::kSync, 0, nullptr, 0);
    // Must come before the journal is removed. If the process stops earlier, the journal is still
    // there and the next Restore writes the same bytes again, with the same result.
    database.Flush();
  }
  emit(TFileRole::kJournal, TFileEventKind::kRemove, 0, nullptr, 0);
  // A journal that is already absent is no error; one that remains is, because a later Restore
  // would apply it over newer data.
  if (!os::RemoveFile(journalPath) && os::FileExists(journalPath))
    RaiseDatabaseError(fmt::format(kMsgJournalWrite, journalPath, ErrorText()));
  os::SyncFolderOf(journalPath);
  return contents.valid;
}

}  // namespace talcdb
