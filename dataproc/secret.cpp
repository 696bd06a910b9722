/*
 * Keeps secret bytes in libsodium allocations and turns the process's core dumps off while such a
 * block exists. Reserve obtains blocks and Release gives them up; they report an object's first
 * block to SecretBorn and its last to SecretGone, which keep one mutex-guarded count for the
 * process. A move hands the block over without touching the count.
 */
#include "dataproc/secret.h"

#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

namespace dataproc {

namespace {

// The dump settings the first secret found, put back by the last one.
struct TDumpState {
  std::mutex mutex;
  int live = 0;
  int dumpable = 1;
  rlimit core{};
  bool coreKnown = false;
};

TDumpState& DumpState() {
  static TDumpState state;
  return state;
}

void EnsureSodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("the cryptography library cannot be started");
}

void SecretBorn() {
  TDumpState& s = DumpState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Just the step from 0 to 1 saves the settings; a later save would record the disabled ones as
  // the values to restore.
  if (s.live++ > 0) return;
  s.dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
  s.coreKnown = getrlimit(RLIMIT_CORE, &s.core) == 0;
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  if (s.coreKnown) {
    rlimit none = s.core;
    // The hard limit stays as it was, because an unprivileged process could not raise it again
    // when restoring.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &none);
  }
}

void SecretGone() {
  TDumpState& s = DumpState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (--s.live > 0) return;
  if (s.coreKnown) setrlimit(RLIMIT_CORE, &s.core);
  if (s.dumpable > 0) prctl(PR_SET_DUMPABLE, s.dumpable, 0, 0, 0);
}

}  // namespace

TSecret::TSecret() { EnsureSodium(); }

TSecret::TSecret(std::string_view bytes) : TSecret() { Assign(bytes); }

TSecret TSecret::OfSize(std::size_t size) {
  TSecret secret;
  if (size == 0) return secret;
  secret.Reserve(size);
  // Memory from sodium_malloc does not come zeroed.
  std::memset(secret.data_, 0, size);
  secret.size_ = size;
  return secret;
}

TSecret::TSecret(TSecret&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  // Without this both destructors would free the block and lower the count twice.
  other.data_ = nullptr;
  other.size_ = other.capacity_ = 0;
}

TSecret& TSecret::operator=(TSecret&& other) noexcept {
  if (this == &other) return *this;
  Release();
  data_ = other.data_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  other.data_ = nullptr;
  other.size_ = other.capacity_ = 0;
  return *this;
}

TSecret::~TSecret() { Release(); }

void TSecret::Release() {
  if (data_ == nullptr) return;
  sodium_free(data_);  // wipes and unlocks
  data_ = nullptr;
  size_ = capacity_ = 0;
  SecretGone();
}

void TSecret::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // Grow in steps, so that a password read byte by byte is not copied per byte.
  std::size_t grown = capacity_ == 0 ? 64 : capacity_ * 2;
  // From 64 bytes, a request for 65 gives 128 and one for 200 gives 200.
  if (grown < capacity) grown = capacity;
  auto* fresh = static_cast<std::uint8_t*>(sodium_malloc(grown));
  if (fresh == nullptr) throw std::bad_alloc();
  // Counted after the allocation has succeeded, so a bad_alloc leaves block, bytes and count
  // unchanged; growing an existing block is not counted again.
  if (data_ == nullptr) SecretBorn();
  if (size_ > 0) std::memcpy(fresh, data_, size_);
  const std::size_t size = size_;
  if (data_ != nullptr) sodium_free(data_);
  data_ = fresh;
  size_ = size;
  capacity_ = grown;
}

void TSecret::Assign(std::string_view bytes) {
  if (bytes.empty()) {
    Release();
    return;
  }
  if (data_ != nullptr) sodium_memzero(data_, capacity_);
  // Keeps Reserve from copying the wiped bytes into a larger block.
  size_ = 0;
  Reserve(bytes.size());
  std::memcpy(data_, bytes.data(), bytes.size());
  size_ = bytes.size();
}

void TSecret::Append(char c) {
  Reserve(size_ + 1);
  data_[size_++] = static_cast<std::uint8_t>(c);
}

bool TSecret::operator==(const TSecret& other) const {
  if (size_ != other.size_) return false;
  // Empty secrets may hold null pointers, so they compare equal without a call.
  return size_ == 0 || sodium_memcmp(data_, other.data_, size_) == 0;
}

void WipeMemory(void* data, std::size_t size) {
  if (data != nullptr && size > 0) sodium_memzero(data, size);
}

int LiveSecrets() {
  TDumpState& s = DumpState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.live;
}

}  // namespace dataproc
