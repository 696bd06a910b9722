// The transaction of the file lock: every write of a disk database under
// the lock belongs to it, and it is committed or rolled back as a whole
// through the rollback journal beside the file (rollback_journal.h).
//
// How a transaction writes, so that a crash or a power cut at any point
// leaves the old file or the new one:
//
//  1. Its first write makes the journal, whose header records the file's
//     size; bytes at or past that size are written to the file at once
//     (nothing a reader follows points there before the transaction
//     publishes them, and a rollback cuts them off).
//  2. Bytes below that size are changed page by page (kPageSize). A page
//     changed for the first time has its old bytes added to the journal,
//     and its new bytes are held in memory (pending) while the journal is
//     not synced; reads see them there.
//  3. When many pages are held (8 MB), and at the commit: the journal is synced,
//     then the appended bytes of the file, then the pages held are
//     written: in a transaction whose pages are all held until the commit
//     a reader that knows no journal (an older program) still meets only
//     whole structures. A page whose old bytes are synced in the journal
//     is written in place directly ever after.
//  4. The commit syncs the file and removes the journal. A rollback writes
//     the journal's old bytes back, cuts the file to its old size, syncs
//     it and removes the journal; then everything read before is stale.
#include <algorithm>
#include <cstring>

#include "dataproc/scope_guard.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/messages.h"

namespace talcdb {

namespace {

constexpr std::int64_t kPageSize = 4096;
constexpr std::int64_t kLockOffset = 1;
constexpr std::int64_t kLockLength = 1;

}  // namespace

void TTalcDBFileIO::StartTransaction() {
  Lock();
  ++explicitDepth_;
}

void TTalcDBFileIO::CommitTransaction() {
  if (explicitDepth_ == 0) return;
  --explicitDepth_;
  Unlock();
}

void TTalcDBFileIO::RollbackTransaction() {
  if (explicitDepth_ == 0) return;
  --explicitDepth_;
  if (transaction_.active) transaction_.doomed = true;
  // The outermost end rolls back; a doomed rollback is what was asked for.
  if (lockDepth_ > 1) {
    Unlock();
    return;
  }
  Unlock(true);
}

void TTalcDBFileIO::WriteFile(const void* buffer, std::int64_t offset, std::int64_t count) {
  if (fileEvents_)
    fileEvents_({TFileRole::kDatabase, TFileEventKind::kWrite, offset, buffer, count});
  fileStream_->WriteAt(buffer, count, offset);
}

void TTalcDBFileIO::SyncFile() {
  if (fileEvents_) fileEvents_({TFileRole::kDatabase, TFileEventKind::kSync, 0, nullptr, 0});
  fileStream_->Flush();
}

void TTalcDBFileIO::WriteInTransaction(const std::uint8_t* bytes, std::int64_t offset,
                                       std::int64_t count) {
  TTransaction& t = transaction_;
  if (!fileStream_->Writable()) throw dataproc::EStreamError("Stream write error");
  if (!journaled_) return WriteFile(bytes, offset, count);
  if (!t.active) {
    t = TTransaction{};
    t.originalSize = fileStream_->Size();
    // A journal begun only in part (a full disk) holds nothing to undo.
    dataproc::ScopeGuard discard([&] { journal_.Discard(); });
    journal_.Begin(t.originalSize, fileStream_->Handle());
    discard.Dismiss();
    t.active = true;
  }
  const std::int64_t end = offset + count;
  // Past the old end: written at once (step 1).
  const std::int64_t appendFrom = std::max(offset, t.originalSize);
  if (end > appendFrom) {
    WriteFile(bytes + (appendFrom - offset), appendFrom, end - appendFrom);
    t.appendsUnsynced = true;
  }
  // Below it, page by page (step 2).
  for (std::int64_t at = offset; at < std::min(end, t.originalSize);) {
    const std::int64_t page = at / kPageSize;
    const std::int64_t pageStart = page * kPageSize;
    const std::int64_t pieceEnd = std::min({end, pageStart + kPageSize, t.originalSize});
    const std::uint8_t* piece = bytes + (at - offset);
    if (t.journaled.count(page) != 0) {
      WriteFile(piece, at, pieceEnd - at);
    } else {
      auto held = t.pending.find(page);
      if (held == t.pending.end()) {
        const std::int64_t pageEnd = std::min(pageStart + kPageSize, t.originalSize);
        std::vector<std::uint8_t> old(static_cast<std::size_t>(pageEnd - pageStart));
        fileStream_->ReadAt(old.data(), pageEnd - pageStart, pageStart);
        journal_.Save(pageStart, old.data(), pageEnd - pageStart);
        held = t.pending.emplace(page, std::move(old)).first;
      }
      std::memcpy(held->second.data() + (at - pageStart), piece,
                  static_cast<std::size_t>(pieceEnd - at));
    }
    at = pieceEnd;
  }
  if (t.pending.size() >= heldPageLimit_) WritePending();
}

void TTalcDBFileIO::WritePending() {
  TTransaction& t = transaction_;
  if (t.pending.empty()) return;
  journal_.Sync();
  if (t.appendsUnsynced) {
    SyncFile();
    t.appendsUnsynced = false;
  }
  while (!t.pending.empty()) {
    const auto first = t.pending.begin();
    WriteFile(first->second.data(), first->first * kPageSize,
              static_cast<std::int64_t>(first->second.size()));
    t.journaled.insert(first->first);
    t.pending.erase(first);
  }
}

void TTalcDBFileIO::CommitWrites() {
  if (!transaction_.active) return;
  dataproc::ScopeGuard rollBackOnFailure([&] { RollbackWrites(); });
  WritePending();
  SyncFile();
  journal_.Remove();
  rollBackOnFailure.Dismiss();
  transaction_ = TTransaction{};
}

void TTalcDBFileIO::RollbackWrites() {
  if (!transaction_.active) return;
  const std::int64_t originalSize = transaction_.originalSize;
  // The pages held back never reached the file.
  transaction_ = TTransaction{};
  journal_.Close();
  // Whatever else was read from the file, tables included, is stale now.
  ++foreignChanges_;
  // The journal on disk holds every page written in place; the restore
  // also cuts what was appended.
  if (os::FileExists(JournalPath())) {
    TRollbackJournal::Restore(JournalPath(), *fileStream_, &fileEvents_);
  } else if (fileStream_->Size() > originalSize) {
    fileStream_->SetSize(originalSize);
    SyncFile();
  }
  ReadFixedPart();
  changeCount_ = ReadChangeCount();
}

bool TTalcDBFileIO::RecoverHotJournal(bool relock) {
  if (transaction_.active || !os::FileExists(JournalPath())) return false;
  if (fileStream_->Writable()) {
    TRollbackJournal::Restore(JournalPath(), *fileStream_, &fileEvents_);
    return true;
  }
  // This handle cannot write, and the restore needs the lock for writing,
  // which the shared lock of this handle excludes: it lets go, a writing
  // handle of its own restores the file, and it takes its lock again.
  fileStream_->Unlock(kLockOffset, kLockLength);
  dataproc::ScopeGuard lockAgain([&] {
    if (relock && !AcquireLock(*fileStream_)) RaiseDatabaseError(kMsgLockTimeOut);
  });
  std::unique_ptr<TTalcDBFileStream> writer;
  try {
    writer = std::make_unique<TTalcDBFileStream>(fileName_, true, false);
  } catch (const dataproc::EDatabaseError&) {
    RaiseDatabaseError(fmt::format(kMsgHotJournalReadOnly, fileName_));
  }
  if (!AcquireLock(*writer)) RaiseDatabaseError(kMsgLockTimeOut);
  dataproc::ScopeGuard unlockWriter([&] { writer->Unlock(kLockOffset, kLockLength); });
  if (os::FileExists(JournalPath()))
    TRollbackJournal::Restore(JournalPath(), *writer, &fileEvents_);
  return true;
}

bool TTalcDBFileIO::PendingOverlaps(std::int64_t offset, std::int64_t count) const {
  const auto& pending = transaction_.pending;
  if (pending.empty() || count <= 0) return false;
  const auto after = pending.upper_bound((offset + count - 1) / kPageSize);
  return after != pending.begin() &&
         std::prev(after)->first * kPageSize +
                 static_cast<std::int64_t>(std::prev(after)->second.size()) >
             offset;
}

void TTalcDBFileIO::OverlayPending(void* buffer, std::int64_t offset, std::int64_t count) const {
  const auto& pending = transaction_.pending;
  if (pending.empty() || count <= 0) return;
  auto* target = static_cast<std::uint8_t*>(buffer);
  for (auto it = pending.lower_bound(offset / kPageSize);
       it != pending.end() && it->first * kPageSize < offset + count; ++it) {
    const std::int64_t pageStart = it->first * kPageSize;
    const std::int64_t from = std::max(offset, pageStart);
    const std::int64_t to =
        std::min(offset + count, pageStart + static_cast<std::int64_t>(it->second.size()));
    if (from < to)
      std::memcpy(target + (from - offset), it->second.data() + (from - pageStart),
                  static_cast<std::size_t>(to - from));
  }
}

}  // namespace talcdb
