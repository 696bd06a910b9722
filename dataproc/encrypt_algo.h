// TEncryptAlgo: the base of the encryption modules.
//
// A concrete module supplies the byte-level cipher (EncodeBytes/DecodeBytes,
// keyed through SetPassword); this class runs it over streams in pieces of
// kPieceSize bytes and reports progress once per piece. Because the chaining
// state carries over between pieces and the piece size is a multiple of every
// block size, a stream encrypts to the same bytes as one call over the whole
// payload would give. Not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dataproc/data_process_algo.h"
#include "dataproc/secret.h"

namespace dataproc {

class TEncryptAlgo : public TDataProcessAlgo {
 public:
  static constexpr std::int64_t kPieceSize = 4096;

  using TDataProcessAlgo::TDataProcessAlgo;

  // Transform data_size bytes from source's position into dest at dest's
  // position. No source: nothing happens. No dest: source is transformed in
  // place. data_size < 0: all of source from its beginning. Progress is
  // reported as 0, then once per piece, then 0 again (also after a failure).
  void EncodeStream(TStream* source, TStream* dest, std::int64_t data_size) override;
  void DecodeStream(TStream* source, TStream* dest, std::int64_t data_size) override;

  // Chaining mode; the base has none and reports 0.
  virtual void SetMode(std::uint8_t /*mode*/) {}
  virtual std::uint8_t GetMode() const { return 0; }
  // Derives the cipher key from a password (the legacy keying).
  virtual void SetPassword(std::string_view password) = 0;
  // Keys the cipher with raw key bytes (at most KeySize are used).
  virtual void SetKey(const TSecret& key) = 0;
  // The longest key the cipher takes, in bytes.
  virtual int KeySize() const = 0;
  // Restarts the chain from the initial vector; the base has no chain.
  virtual void ResetFeedback() {}
  // Transform size bytes; source and dest may be the same memory.
  virtual void EncodeBytes(const void* source, void* dest, std::int64_t size) = 0;
  virtual void DecodeBytes(const void* source, void* dest, std::int64_t size) = 0;

 private:
  void ProcessStream(TStream* source, TStream* dest, std::int64_t data_size, bool encode);
};

}  // namespace dataproc
