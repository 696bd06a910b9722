/*
 * Keeps one processing module per manager and passes stream and byte operations on to it.
 * SelectModule looks a name up in a registry, creates a module unless the present one already has
 * that class, and hands it to InstallAlgo, which takes ownership and connects the progress
 * handlers. Operations reach the module through RequireAlgo, so a call made before a successful
 * selection raises an error. The encryption manager also returns the cipher's chain to its start
 * after each encode or decode, while key and mode stay in the module.
 */
#include "dataproc/data_process_mgr.h"

#include <utility>

#include "dataproc/database_error.h"
#include "dataproc/module_registry.h"

namespace dataproc {

namespace {

std::string NotFound(const char* kind, const std::string& name) {
  return std::string(kind) + " algorithm module '" + name + "' not found";
}

// Runs the module's ResetFeedback when the scope ends, whether the cipher
// call before it returned or raised: an item that failed half-way must not
// leave its chain state to the next item.
class FeedbackReset {
 public:
  explicit FeedbackReset(TEncryptAlgo& cipher) : cipher_(cipher) {}
  FeedbackReset(const FeedbackReset&) = delete;
  FeedbackReset& operator=(const FeedbackReset&) = delete;
  // Also runs when the cipher call raised because no key was set; the ciphers of encrypt.h then
  // merely copy their vector over the feedback again.
  ~FeedbackReset() { cipher_.ResetFeedback(); }

 private:
  TEncryptAlgo& cipher_;
};

}  // namespace

TDataProcessMgr::TDataProcessMgr(void* file_io, ProgressCallback on_encode_progress,
                                 ProgressCallback on_decode_progress)
    : file_io_(file_io),
      on_encode_progress_(std::move(on_encode_progress)),
      on_decode_progress_(std::move(on_decode_progress)) {}

TDataProcessMgr::~TDataProcessMgr() = default;

int TDataProcessMgr::FindModule(const std::string& /*name*/) const { return -1; }

void TDataProcessMgr::EncodeStream(TStream* source, TStream* dest, std::int64_t data_size) {
  RequireAlgo().EncodeStream(source, dest, data_size);
}

void TDataProcessMgr::DecodeStream(TStream* source, TStream* dest, std::int64_t data_size) {
  RequireAlgo().DecodeStream(source, dest, data_size);
}

TDataProcessAlgo& TDataProcessMgr::RequireAlgo() const {
  if (!algo_) throw EDatabaseError(kMsgGeneralError);
  return *algo_;
}

// The new module is fully built before this call, so a failed creation leaves the old one in
// place. Handlers are copied, not moved, because a later selection must connect them again.
void TDataProcessMgr::InstallAlgo(std::unique_ptr<TDataProcessAlgo> algo) {
  algo_.reset();
  algo_ = std::move(algo);
  if (on_encode_progress_) algo_->OnEncodeProgress = on_encode_progress_;
  if (on_decode_progress_) algo_->OnDecodeProgress = on_decode_progress_;
}

int TCompressMgr::FindModule(const std::string& name) const {
  const int index = CompressModules().IndexOf(name);
  if (index < 0) throw EDatabaseError(NotFound("Compression", name));
  return index;
}

void TCompressMgr::SelectModule(const std::string& name) {
  const TCompressModuleClass& module_class = CompressModules()[FindModule(name)].Class;
  if (Algo() != nullptr && module_class.IsClassOf(*Algo())) return;
  InstallAlgo(module_class.Create(FileIO()));
}

int TEncryptMgr::FindModule(const std::string& name) const {
  const int index = EncryptModules().IndexOf(name);
  if (index < 0) throw EDatabaseError(NotFound("Encryption", name));
  return index;
}

void TEncryptMgr::SelectModule(const std::string& name) {
  const TEncryptModuleClass& module_class = EncryptModules()[FindModule(name)].Class;
  // A kept cipher stays keyed. After a change of class the new module has neither the old key nor
  // the old mode, so the caller must set both again.
  if (Algo() != nullptr && module_class.IsClassOf(*Algo())) return;
  InstallAlgo(module_class.Create(FileIO()));
}

void TEncryptMgr::EncodeStream(TStream* source, TStream* dest, std::int64_t data_size) {
  TEncryptAlgo& cipher = RequireCipher();
  // One guard spans the whole stream: the chain must run on between the module's pieces and
  // restart only at the end.
  FeedbackReset reset(cipher);
  cipher.EncodeStream(source, dest, data_size);
}

void TEncryptMgr::DecodeStream(TStream* source, TStream* dest, std::int64_t data_size) {
  TEncryptAlgo& cipher = RequireCipher();
  FeedbackReset reset(cipher);
  cipher.DecodeStream(source, dest, data_size);
}

// Each call is a complete item. With 8-byte blocks in CBC mode, two calls of 8 bytes both start
// from the initial vector, so they give a different second block than one call of 16.
void TEncryptMgr::EncodeBytes(const void* source, void* dest, std::int64_t size) {
  TEncryptAlgo& cipher = RequireCipher();
  FeedbackReset reset(cipher);
  cipher.EncodeBytes(source, dest, size);
}

void TEncryptMgr::DecodeBytes(const void* source, void* dest, std::int64_t size) {
  TEncryptAlgo& cipher = RequireCipher();
  FeedbackReset reset(cipher);
  cipher.DecodeBytes(source, dest, size);
}

void TEncryptMgr::SetMode(std::uint8_t mode) { RequireCipher().SetMode(mode); }

void TEncryptMgr::SetPassword(std::string_view password) { RequireCipher().SetPassword(password); }

void TEncryptMgr::SetKey(const TSecret& key) { RequireCipher().SetKey(key); }

int TEncryptMgr::KeySize() const { return RequireCipher().KeySize(); }

void TEncryptMgr::ResetFeedback() { RequireCipher().ResetFeedback(); }

}  // namespace dataproc
