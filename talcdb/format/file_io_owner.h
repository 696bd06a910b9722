// TTalcDBFileIOOwner: what the database file object needs from the database
// component that owns it: the medium and sharing it was set up with, the
// session's lock settings, and the progress events the file object raises
// while modules compress, decompress, encrypt or decrypt.
//
// Lives in the file layer so that the layer does not depend on the
// components above it; the database component implements it. Every
// default is the component's default.
#pragma once

#include <cstdint>

namespace talcdb {

enum TTalcDBMediumType { mtDisk, mtMemory };

enum class TProgressKind { kCompress, kUncompress, kEncrypt, kDecrypt };

class TTalcDBFileIOOwner {
 public:
  virtual ~TTalcDBFileIOOwner() = default;

  virtual TTalcDBMediumType MediumType() const { return mtDisk; }
  virtual bool Exclusive() const { return false; }
  // Failed lock attempts retried before giving up; 0 waits for ever.
  virtual std::int32_t LockRetryCount() const { return 20; }
  // Milliseconds between lock attempts.
  virtual std::int32_t LockWaitTime() const { return 100; }
  // Raises the matching progress event with the component as sender.
  virtual void Progress(TProgressKind kind, std::int32_t percent) {
    (void)kind;
    (void)percent;
  }
};

}  // namespace talcdb
