// The base classes of the data-processing modules: TDataProcessAlgo for every
// module, TCompressAlgo for compression modules. (Encryption modules derive
// from TEncryptAlgo, encrypt_algo.h.)
//
// A module is created for one owner (the object it works for; kept as an
// opaque pointer that is only passed on as the sender of progress events) and
// is owned by the manager that selected it. A module is not thread-safe: its
// manager's owner serialises every call.
#pragma once

#include <cstdint>

#include "dataproc/progress.h"
#include "dataproc/stream.h"

namespace dataproc {

class TDataProcessAlgo {
 public:
  explicit TDataProcessAlgo(void* owner) : owner_(owner) {}
  TDataProcessAlgo(const TDataProcessAlgo&) = delete;
  TDataProcessAlgo& operator=(const TDataProcessAlgo&) = delete;
  virtual ~TDataProcessAlgo() = default;

  // Compress or encrypt data_size bytes of source into dest, and back.
  virtual void EncodeStream(TStream* source, TStream* dest, std::int64_t data_size) = 0;
  virtual void DecodeStream(TStream* source, TStream* dest, std::int64_t data_size) = 0;

  void* Owner() const { return owner_; }

  // Call the matching handler, if set, with the owner as sender.
  void ReportEncodeProgress(std::int32_t percent);
  void ReportDecodeProgress(std::int32_t percent);

  ProgressCallback OnEncodeProgress;
  ProgressCallback OnDecodeProgress;

 private:
  void* owner_;
};

class TCompressAlgo : public TDataProcessAlgo {
 public:
  using TDataProcessAlgo::TDataProcessAlgo;

  // The base has no levels: it ignores the setting and reports level 1.
  virtual void SetCompressLevel(std::uint8_t /*level*/) {}
  virtual std::uint8_t GetCompressLevel() const { return 1; }
};

}  // namespace dataproc
