// Opening, closing, locking and flushing a database; the pipelines.
#include "talcdb/format/file_io.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>

#include "dataproc/scope_guard.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/file_header.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/format/messages.h"

namespace talcdb {

namespace {

constexpr std::int64_t kLockOffset = 1;
constexpr std::int64_t kLockLength = 1;
constexpr std::int64_t kWaitOffset = 2;  // held shared by whoever waits for the lock
constexpr std::int32_t kQueuedWaitFactor = 10;

dataproc::ProgressCallback Forward(TTalcDBFileIOOwner* database, TProgressKind kind) {
  if (!database) return {};
  return [database, kind](void*, std::int32_t percent) { database->Progress(kind, percent); };
}

}  // namespace

TTalcDBFileIO::TTalcDBFileIO(TTalcDBFileIOOwner* database)
    : database_(database),
      compressMgr_(std::make_unique<dataproc::TCompressMgr>(
          this, Forward(database, TProgressKind::kCompress),
          Forward(database, TProgressKind::kUncompress))),
      encryptMgr_(
          std::make_unique<dataproc::TEncryptMgr>(this, Forward(database, TProgressKind::kEncrypt),
                                                  Forward(database, TProgressKind::kDecrypt))),
      sleep_(os::SleepMilliseconds) {
  if (database_) {
    medium_ = database_->MediumType();
    exclusive_ = database_->Exclusive();
  }
}

TTalcDBFileIO::~TTalcDBFileIO() { Close(); }

void TTalcDBFileIO::Invalid() const { RaiseInvalidDatabase(fileName_); }

void TTalcDBFileIO::Open(const std::string& fileName, TTalcDBMediumType medium, bool readOnly,
                         bool exclusive) {
  // An open object keeps its file and modes, even when another name is passed.
  if (IsOpen()) return;
  medium_ = medium;
  readOnly_ = readOnly;
  exclusive_ = exclusive;
  fileReadOnly_ = false;
  fileName_ = fileName;
  // stream_ is set before the fixed part is read, so a failure there would leave IsOpen true; the
  // guard closes again on every exception until it is dismissed.
  dataproc::ScopeGuard closeOnFailure([&] { Close(); });
  if (medium == mtDisk) {
    OpenDisk(fileName, readOnly, exclusive);
  } else {
    OpenMemory(fileName);
  }
  ReadFixedPart();
  closeOnFailure.Dismiss();
}

void TTalcDBFileIO::CheckHeader(const std::uint8_t* header, std::int64_t available) const {
  // The length comes first, because CheckVersion reads the full 12 bytes without knowing how many
  // were read.
  if (available < layout::kFileHeaderSize || !SignatureOk(header, available)) Invalid();
  switch (CheckVersion(header)) {
    case TVersionCheck::kNotCompatible:
      RaiseDatabaseError(kMsgVersion100);
    case TVersionCheck::kTooHigh:
      RaiseDatabaseError(kMsgVersionTooHigh);
    case TVersionCheck::kAccepted:
      break;
  }
}

void TTalcDBFileIO::OpenDisk(const std::string& fileName, bool readOnly, bool exclusive) {
  if (!os::FileExists(fileName)) {
    RaiseDatabaseError(fmt::format(kMsgCannotOpenFile, fileName));
  }
  {
    TTalcDBFileStream probe(fileName, false, false);
    std::uint8_t header[layout::kFileHeaderSize] = {};
    const std::int64_t n = probe.Read(header, layout::kFileHeaderSize);
    CheckHeader(header, n);
  }
  fileReadOnly_ = os::IsReadOnlyFile(fileName);
  fileStream_ =
      std::make_unique<TTalcDBFileStream>(fileName, !(readOnly || fileReadOnly_), exclusive);
  stream_ = fileStream_.get();
  journal_.SetDatabasePath(fileName);
  // What a writer that stopped left half-done is undone before anything is
  // read; an exclusive opener is alone with the file.
  if (os::FileExists(JournalPath())) {
    if (exclusive) {
      RecoverHotJournal();
    } else if (fileStream_->TryLock(kLockOffset, kLockLength)) {
      // Nobody holds the lock: the journal's writer stopped.
      dataproc::ScopeGuard unlock([&] { fileStream_->Unlock(kLockOffset, kLockLength); });
      RecoverHotJournal(false);
    } else {
      // A writer at work holds the lock (or one who rolled the journal
      // back already); the first lock taken looks again. Opening never
      // waits.
      journalAtOpen_ = true;
    }
  }
  RememberStamp();
  changeCount_ = ReadChangeCount();
}

void TTalcDBFileIO::OpenMemory(const std::string& fileName) {
  dataproc::TStream* stream = FindMemoryDatabase(fileName);
  if (!stream) RaiseDatabaseError(fmt::format(kMsgInvalidDatabaseName, fileName));
  std::uint8_t header[layout::kFileHeaderSize] = {};
  // The host shares this stream and may have left its position anywhere.
  stream->SetPosition(0);
  const std::int64_t n = stream->Read(header, layout::kFileHeaderSize);
  CheckHeader(header, n);
  stream_ = stream;
}

void TTalcDBFileIO::ReadFixedPart() {
  knownSize_ = stream_->Size();
  ReadExtension();
  ReadAt(options_.Data(), layout::kOptionsOffset, layout::kOptionsSize);
  if (options_.Compressed()) compressMgr_->SelectModule(options_.CompressName());
  keyRecord_.reset();
  if (options_.Encrypted()) {
    encryptMgr_->SelectModule(options_.EncryptName());
    encryptMgr_->SetMode(options_.CipherMode());
    ReadKeyRecord();
  }
  ReadAt(directory_.Data(), layout::kDirectoryOffset, layout::kDirectorySize);
  if (!directory_.Problem(knownSize_).empty()) Invalid();
}

void TTalcDBFileIO::ReadExtension() {
  std::uint8_t bytes[layout::kExtensionSize];
  ReadAt(bytes, layout::kExtensionOffset, layout::kExtensionSize);
  TExtensionRecord record;
  switch (ParseExtensionRecord(bytes, record)) {
    case TExtensionParse::kAbsent:
      textForm_ = LegacyTextForm();
      // Reset explicitly, since the object may have had a file with a record open before.
      hasExtension_ = false;
      return;
    case TExtensionParse::kValid:
      textForm_ = record;
      hasExtension_ = true;
      return;
    case TExtensionParse::kNewer:
      RaiseDatabaseError(fmt::format(kMsgNewerTextRecord, fileName_));
    case TExtensionParse::kDamaged:
      Invalid();
  }
}

void TTalcDBFileIO::ReadKeyRecord() {
  std::uint8_t bytes[layout::kKeyRecordSize];
  ReadAt(bytes, layout::kKeyRecordOffset, layout::kKeyRecordSize);
  TKeyRecord record;
  switch (ParseKeyRecord(bytes, record)) {
    case TKeyRecordParse::kAbsent:
      return;
    case TKeyRecordParse::kValid:
      keyRecord_ = record;
      return;
    case TKeyRecordParse::kNewer:
      RaiseDatabaseError(fmt::format(kMsgNewerKeyRecord, fileName_));
    case TKeyRecordParse::kDamaged:
      Invalid();
  }
}

void TTalcDBFileIO::WriteExtension(const TExtensionRecord& record) {
  std::uint8_t bytes[layout::kExtensionSize];
  WriteExtensionRecord(bytes, record);
  WriteAt(bytes, layout::kExtensionOffset, layout::kExtensionSize);
  // Set after the write, so a write that throws leaves the remembered form as it was.
  textForm_ = record;
  hasExtension_ = true;
}

void TTalcDBFileIO::Close() {
  // A transaction left open is undone; what cannot be is left to the
  // journal, which the next opener rolls back.
  if (transaction_.active) {
    try {
      RollbackWrites();
    } catch (...) {
    }
  }
  if (fileStream_ && lockDepth_ > 0 && !exclusive_) fileStream_->Unlock(kLockOffset, kLockLength);
  lockDepth_ = 0;
  explicitDepth_ = 0;
  journalAtOpen_ = false;
  writtenUnderLock_ = false;
  bumpedUnderLock_ = false;
  changeCount_ = -1;
  fileStream_.reset();
  stream_ = nullptr;
  map_.Close();
  stampSize_ = stampTime_ = -1;
  knownSize_ = 0;
}

bool TTalcDBFileIO::IsFlushed() const {
  return !fileStream_ || (!transaction_.active && fileStream_->Flushed());
}

void TTalcDBFileIO::Flush() {
  if (writeObserver_ && IsOpen()) writeObserver_(-1, 0);
  // A transaction syncs as it commits.
  if (fileStream_ && !transaction_.active && !fileStream_->Flushed()) SyncFile();
}

bool TTalcDBFileIO::CheckPassword(std::string_view password) {
  if (!IsOpen()) return false;
  if (!options_.Encrypted()) return true;
  if (keyRecord_) return dataproc::CheckPassword(Processors(), password, *keyRecord_);
  return dataproc::CheckPassword(Processors(), password, options_.PasswordCheck());
}

void TTalcDBFileIO::Lock() {
  if (!fileStream_) return;
  // Nested, or nobody else can have the file open: nothing to take or check.
  if (lockDepth_ > 0 || exclusive_) {
    ++lockDepth_;
    return;
  }
  if (!AcquireLock(*fileStream_)) RaiseDatabaseError(kMsgLockTimeOut);
  lockDepth_ = 1;
  // A file found damaged is not left locked.
  dataproc::ScopeGuard unlockOnFailure([&] {
    lockDepth_ = 0;
    fileStream_->Unlock(kLockOffset, kLockLength);
  });
  RevalidateCache();
  unlockOnFailure.Dismiss();
}

bool TTalcDBFileIO::AcquireLock(TTalcDBFileStream& stream) {
  const std::int32_t retries = database_ ? database_->LockRetryCount() : 20;
  const std::int32_t wait = database_ ? database_->LockWaitTime() : 100;
  // The retries run out only while one holder keeps the lock: every commit
  // of another writer seen between two attempts (the change counter moved)
  // shows a queue that moves, and starts the count again. A queue is
  // waited for at most kQueuedWaitFactor times the retries in all.
  std::int64_t failures = 0;
  std::int64_t attempts = 0;
  std::int64_t seen = ReadChangeCount();
  bool announced = false;
  while (!stream.TryLock(kLockOffset, kLockLength)) {
    if (!announced) announced = stream.TryLockShared(kWaitOffset, 1);
    ++attempts;
    if (const std::int64_t count = ReadChangeCount(); count != seen) {
      seen = count;
      failures = 0;
    }
    ++failures;
    if (retries != 0 &&
        (failures > retries || attempts > std::int64_t{kQueuedWaitFactor} * retries)) {
      if (announced) stream.Unlock(kWaitOffset, 1);
      return false;
    }
    sleep_(wait);
  }
  if (announced) stream.Unlock(kWaitOffset, 1);
  return true;
}

void TTalcDBFileIO::Unlock(bool failed) {
  if (!fileStream_ || lockDepth_ == 0) return;
  if (lockDepth_ > 1) {
    --lockDepth_;
    if (failed && transaction_.active) transaction_.doomed = true;
    return;
  }
  // The outermost lock ends its transaction, and lets go on every way out.
  dataproc::ScopeGuard release([&] {
    lockDepth_ = 0;
    explicitDepth_ = 0;
    // Without a write the file is as it was when the lock was taken.
    if (writtenUnderLock_ && !exclusive_) RememberStamp();
    writtenUnderLock_ = false;
    bumpedUnderLock_ = false;
    if (!exclusive_) fileStream_->Unlock(kLockOffset, kLockLength);
  });
  if (failed || transaction_.doomed) {
    const bool doomed = !failed && transaction_.active;
    RollbackWrites();
    if (doomed) RaiseDatabaseError(kMsgTransactionFailed);
  } else {
    CommitWrites();
  }
}

bool TTalcDBFileIO::Yield() {
  if (!fileStream_ || exclusive_ || lockDepth_ != 1 || explicitDepth_ > 0) return false;
  if (!fileStream_->LockedByOthers(kWaitOffset, 1)) return false;
  Unlock();
  // The waiters retry at their own pace; each stops saying it waits once
  // it has the lock. Bounded by the time a lock wait may last.
  const std::int32_t retries = database_ ? database_->LockRetryCount() : 20;
  const std::int32_t wait = database_ ? database_->LockWaitTime() : 100;
  const std::int64_t longest = std::int64_t{retries == 0 ? 20 : retries} * std::max(wait, 1);
  for (std::int64_t waited = 0; waited < longest && fileStream_->LockedByOthers(kWaitOffset, 1);
       ++waited)
    sleep_(1);
  Lock();
  return true;
}

void TTalcDBFileIO::RememberStamp() {
  // No real size equals -1, so after a failed query the next Lock treats the file as changed.
  if (!os::FileStamp(fileStream_->Handle(), stampSize_, stampTime_)) stampSize_ = -1;
}

void TTalcDBFileIO::RevalidateCache() {
  std::int64_t size = -1, time = -1;
  const bool stamped = os::FileStamp(fileStream_->Handle(), size, time);
  if (size >= 0) knownSize_ = size;
  const std::int64_t count = ReadChangeCount();
  // The counter tells every write of ours apart; the stamp catches writers
  // that do not keep the counter (older programs).
  const bool changed = journalAtOpen_ || !stamped || size != stampSize_ || time != stampTime_ ||
                       count != changeCount_;
  journalAtOpen_ = false;
  stampSize_ = size;
  stampTime_ = time;
  changeCount_ = count;
  if (!changed) return;
  ++foreignChanges_;
  // A writer that stopped may have left a hot journal. Only a file that
  // changed can need one: a transaction's first write in place, the
  // change counter's page, reaches the file before any other (and a
  // power cut, which could reorder them, ends this process too; a new
  // opener always looks).
  if (RecoverHotJournal()) {
    if (!os::FileStamp(fileStream_->Handle(), stampSize_, stampTime_)) stampSize_ = -1;
    knownSize_ = std::max<std::int64_t>(stampSize_, 0);
    changeCount_ = ReadChangeCount();
  }
  // Tables may have been added: the directory is read as it now is.
  TTableDirectory directory;
  if (knownSize_ < layout::kDirectoryOffset + layout::kDirectorySize) Invalid();
  fileStream_->ReadAt(directory.Data(), layout::kDirectorySize, layout::kDirectoryOffset);
  if (!directory.Problem(knownSize_).empty()) Invalid();
  directory_ = directory;
}

std::int64_t TTalcDBFileIO::ReadChangeCount() {
  std::uint8_t copy[layout::kChangeCountSize] = {};
  constexpr std::int64_t kEnd = layout::kChangeFileOffset + layout::kChangeCountSize;
  // Through the map when the file is known to hold the bytes: no system call.
  const std::uint8_t* bytes = knownSize_ >= kEnd
                                  ? map_.View(fileStream_->Handle(), layout::kChangeFileOffset,
                                              layout::kChangeCountSize, knownSize_)
                                  : nullptr;
  if (bytes == nullptr) {
    if (os::ReadAt(fileStream_->Handle(), copy, layout::kChangeCountSize,
                   layout::kChangeFileOffset) != layout::kChangeCountSize)
      return -1;
    bytes = copy;
  }
  if (std::memcmp(bytes, layout::kChangeSignature, layout::kChangeSignatureSize) != 0) return -1;
  return GetInt64(bytes + layout::kChangeSignatureSize);
}

void TTalcDBFileIO::BumpChangeCount() {
  std::uint8_t bytes[layout::kChangeCountSize];
  std::memcpy(bytes, layout::kChangeSignature, layout::kChangeSignatureSize);
  // Counts on from the value last seen, 7 to 8; a file without a counter starts at 1.
  const std::int64_t next = changeCount_ < 0 ? 1 : changeCount_ + 1;
  PutInt64(bytes + layout::kChangeSignatureSize, next);
  // Outside a lock this stays false, so the next such write bumps again.
  bumpedUnderLock_ = lockDepth_ > 0;
  WriteDisk(bytes, layout::kChangeFileOffset, layout::kChangeCountSize);
  changeCount_ = next;
  // The counter lies within the options block, so the copy in memory has to follow the file.
  std::memcpy(options_.Data() + layout::kOptChangeCount, bytes, layout::kChangeCountSize);
}

void TTalcDBFileIO::WriteDisk(const void* buffer, std::int64_t offset, std::int64_t count) {
  if (writeObserver_) writeObserver_(offset, count);
  WriteInTransaction(static_cast<const std::uint8_t*>(buffer), offset, count);
  writtenUnderLock_ = writtenUnderLock_ || lockDepth_ > 0;
}

dataproc::TDataProcessors TTalcDBFileIO::Processors() {
  // The mutex is shared by reference, so all four pipelines below wait on the same one.
  return {*compressMgr_, *encryptMgr_, processingLock_};
}

void TTalcDBFileIO::EncodeBlob(dataproc::TMemoryStream& source, dataproc::TMemoryStream& target,
                               bool compressed, bool encrypted) {
  dataproc::EncodeBlob(Processors(), source, target, compressed, encrypted);
}

void TTalcDBFileIO::DecodeBlob(dataproc::TMemoryStream& source, dataproc::TMemoryStream& target,
                               bool compressed, bool encrypted) {
  dataproc::DecodeBlob(Processors(), source, target, compressed, encrypted);
}

void TTalcDBFileIO::EncodeValue(const void* source, void* target, bool encrypted,
                                std::int32_t size) {
  dataproc::EncodeValue(Processors(), source, target, encrypted, size);
}

void TTalcDBFileIO::DecodeValue(const void* source, void* target, bool encrypted,
                                std::int32_t size) {
  dataproc::DecodeValue(Processors(), source, target, encrypted, size);
}

}  // namespace talcdb
