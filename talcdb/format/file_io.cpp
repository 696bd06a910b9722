// Opening, closing, locking and flushing a database; the pipelines.
#include "talcdb/format/file_io.h"

#include <cassert>
#include <climits>

#include "talcdb/format/file_header.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/format/messages.h"

namespace talcdb {

namespace {

constexpr std::int64_t kLockOffset = 1;
constexpr std::int64_t kLockLength = 1;

dataproc::TOnProgressEvent Forward(TTalcDBFileIOOwner* database, TProgressKind kind) {
  if (!database) return {};
  return [database, kind](void*, std::int32_t percent) { database->Progress(kind, percent); };
}

}  // namespace

TTalcDBFileIO::TTalcDBFileIO(TTalcDBFileIOOwner* database)
    : database_(database),
      compressMgr_(std::make_unique<dataproc::TCompressMgr>(
          this, Forward(database, TProgressKind::kCompress),
          Forward(database, TProgressKind::kUncompress))),
      encryptMgr_(std::make_unique<dataproc::TEncryptMgr>(
          this, Forward(database, TProgressKind::kEncrypt),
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
  if (IsOpen()) return;
  medium_ = medium;
  readOnly_ = readOnly;
  exclusive_ = exclusive;
  fileReadOnly_ = false;
  fileName_ = fileName;
  try {
    if (medium == mtDisk) {
      OpenDisk(fileName, readOnly, exclusive);
    } else {
      OpenMemory(fileName);
    }
    ReadFixedPart();
  } catch (...) {
    Close();
    throw;
  }
}

void TTalcDBFileIO::CheckHeader(const std::uint8_t* header, std::int64_t available) const {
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
    RaiseDatabaseError(FormatMessage(kMsgCannotOpenFile, fileName));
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
  RememberStamp();
}

void TTalcDBFileIO::OpenMemory(const std::string& fileName) {
  dataproc::TStream* stream = FindMemoryDatabase(fileName);
  if (!stream) RaiseDatabaseError(FormatMessage(kMsgInvalidDatabaseName, fileName));
  std::uint8_t header[layout::kFileHeaderSize] = {};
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
  if (options_.Encrypted()) {
    encryptMgr_->SelectModule(options_.EncryptName());
    encryptMgr_->SetMode(options_.CipherMode());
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
      hasExtension_ = false;
      return;
    case TExtensionParse::kValid:
      textForm_ = record;
      hasExtension_ = true;
      return;
    case TExtensionParse::kNewer:
      RaiseDatabaseError(FormatMessage(kMsgNewerTextRecord, fileName_));
    case TExtensionParse::kDamaged:
      Invalid();
  }
}

void TTalcDBFileIO::WriteExtension(const TExtensionRecord& record) {
  std::uint8_t bytes[layout::kExtensionSize];
  WriteExtensionRecord(bytes, record);
  WriteAt(bytes, layout::kExtensionOffset, layout::kExtensionSize);
  textForm_ = record;
  hasExtension_ = true;
}

void TTalcDBFileIO::Close() {
  if (fileStream_ && lockDepth_ > 0) fileStream_->Unlock(kLockOffset, kLockLength);
  lockDepth_ = 0;
  writtenUnderLock_ = false;
  fileStream_.reset();
  stream_ = nullptr;
  cache_.Clear();
  stampSize_ = stampTime_ = -1;
  knownSize_ = 0;
}

bool TTalcDBFileIO::IsFlushed() const { return !fileStream_ || fileStream_->Flushed(); }

void TTalcDBFileIO::Flush() {
  if (fileStream_) fileStream_->Flush();
}

bool TTalcDBFileIO::CheckPassword(const std::string& password) {
  if (!IsOpen()) return false;
  if (!options_.Encrypted()) return true;
  return dataproc::CheckPassword(Processors(), password, options_.PasswordCheck());
}

void TTalcDBFileIO::Lock() {
  if (!fileStream_) return;
  if (lockDepth_ > 0) {
    ++lockDepth_;
    return;
  }
  const std::int32_t retries = database_ ? database_->LockRetryCount() : 20;
  const std::int32_t wait = database_ ? database_->LockWaitTime() : 100;
  std::int64_t failures = 0;
  while (!fileStream_->TryLock(kLockOffset, kLockLength)) {
    ++failures;
    if (retries != 0 && failures > retries) RaiseDatabaseError(kMsgLockTimeOut);
    sleep_(wait);
  }
  lockDepth_ = 1;
  RevalidateCache();
}

void TTalcDBFileIO::Unlock() {
  if (!fileStream_ || lockDepth_ == 0) return;
  if (--lockDepth_ > 0) return;
  // Without a write the file is as it was when the lock was taken.
  if (writtenUnderLock_) RememberStamp();
  writtenUnderLock_ = false;
  fileStream_->Unlock(kLockOffset, kLockLength);
}

void TTalcDBFileIO::RememberStamp() {
  if (!os::FileStamp(fileStream_->Handle(), stampSize_, stampTime_)) stampSize_ = -1;
}

void TTalcDBFileIO::RevalidateCache() {
  std::int64_t size = -1, time = -1;
  if (!os::FileStamp(fileStream_->Handle(), size, time) || size != stampSize_ ||
      time != stampTime_) {
    cache_.Clear();
  }
  stampSize_ = size;
  stampTime_ = time;
  if (size >= 0) knownSize_ = size;
}

dataproc::TDataProcessors TTalcDBFileIO::Processors() {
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
