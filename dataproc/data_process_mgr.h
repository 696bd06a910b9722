// The per-file managers of the data-processing modules.
//
// A manager belongs to one owner (a database file object), which hands it an
// opaque owner pointer and the two progress forwarders that the module's
// progress events are connected to. The manager owns the module it selected
// and keeps it, with its level, mode and key, until another class is
// selected. Not thread-safe: the owner serialises every call (the processing
// lock of data_pipeline.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dataproc/data_process_algo.h"
#include "dataproc/encrypt_algo.h"
#include "dataproc/progress.h"
#include "dataproc/stream.h"

namespace dataproc {

class TDataProcessMgr {
 public:
  // file_io: the owner, passed on to every module as its owner. The two
  // forwarders, when set, receive the module's progress events.
  explicit TDataProcessMgr(void* file_io = nullptr, ProgressCallback on_encode_progress = {},
                           ProgressCallback on_decode_progress = {});
  TDataProcessMgr(const TDataProcessMgr&) = delete;
  TDataProcessMgr& operator=(const TDataProcessMgr&) = delete;
  virtual ~TDataProcessMgr();

  // Index of the module class in the registry; the base knows none (-1).
  virtual int FindModule(const std::string& name) const;
  virtual void SelectModule(const std::string& name) = 0;
  // Forward to the module; "General error" when none is selected.
  virtual void EncodeStream(TStream* source, TStream* dest, std::int64_t data_size);
  virtual void DecodeStream(TStream* source, TStream* dest, std::int64_t data_size);

  void* FileIO() const { return file_io_; }
  // The selected module; null until one is selected.
  TDataProcessAlgo* Algo() const { return algo_.get(); }

 protected:
  // The selected module; raises "General error" when there is none.
  TDataProcessAlgo& RequireAlgo() const;
  // Replaces the module by algo and connects its progress events.
  void InstallAlgo(std::unique_ptr<TDataProcessAlgo> algo);

 private:
  void* file_io_;
  ProgressCallback on_encode_progress_;
  ProgressCallback on_decode_progress_;
  std::unique_ptr<TDataProcessAlgo> algo_;
};

// Selects compression modules from the compression registry.
class TCompressMgr : public TDataProcessMgr {
 public:
  using TDataProcessMgr::TDataProcessMgr;

  // "Compression algorithm module '<name>' not found" when unregistered.
  int FindModule(const std::string& name) const override;
  // Keeps the module when it is already an instance of exactly the class
  // found; otherwise creates a new one. An unknown name changes nothing.
  void SelectModule(const std::string& name) override;

  TCompressAlgo* Algo() const { return static_cast<TCompressAlgo*>(TDataProcessMgr::Algo()); }
};

// Selects encryption modules from the encryption registry. Every operation
// that runs the cipher restarts its chain afterwards, so each item
// encrypts from the initial vector and equal items encrypt to equal bytes.
class TEncryptMgr : public TDataProcessMgr {
 public:
  using TDataProcessMgr::TDataProcessMgr;

  // "Encryption algorithm module '<name>' not found" when unregistered.
  int FindModule(const std::string& name) const override;
  void SelectModule(const std::string& name) override;
  void EncodeStream(TStream* source, TStream* dest, std::int64_t data_size) override;
  void DecodeStream(TStream* source, TStream* dest, std::int64_t data_size) override;

  // Forwarded to the module; "General error" when none is selected.
  virtual void EncodeBytes(const void* source, void* dest, std::int64_t size);
  virtual void DecodeBytes(const void* source, void* dest, std::int64_t size);
  void SetMode(std::uint8_t mode);
  void SetPassword(std::string_view password);
  void SetKey(const TSecret& key);
  int KeySize() const;
  void ResetFeedback();

  TEncryptAlgo* Algo() const { return static_cast<TEncryptAlgo*>(TDataProcessMgr::Algo()); }

 private:
  TEncryptAlgo& RequireCipher() const { return static_cast<TEncryptAlgo&>(RequireAlgo()); }
};

}  // namespace dataproc
