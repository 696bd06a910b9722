// TSecret: bytes that must not leak (a password, a derived key), held in
// memory of their own that is locked against swapping where the system
// allows it, wiped when it is changed or freed, and never copied by accident.
//
// While any secret lives, the process cannot leave a core dump: the first
// secret turns dumping off (PR_SET_DUMPABLE 0 and a core size limit of 0)
// and the last one to go restores what was set before. An empty secret
// holds no memory and does not count.
//
// The bytes live in libsodium's guarded allocation (sodium_malloc: pages of
// their own, locked where the system allows, wiped by sodium_free). Move
// only; Clone makes a deliberate copy. Safe to use from several threads, one
// object at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dataproc {

class TSecret {
 public:
  TSecret();
  explicit TSecret(std::string_view bytes);
  // size zero bytes.
  static TSecret OfSize(std::size_t size);
  TSecret(TSecret&& other) noexcept;
  TSecret& operator=(TSecret&& other) noexcept;
  TSecret(const TSecret&) = delete;
  TSecret& operator=(const TSecret&) = delete;
  ~TSecret();

  TSecret Clone() const { return TSecret(View()); }
  // Replaces the bytes; the old ones are wiped.
  void Assign(std::string_view bytes);
  // Appends one byte, for secrets read a character at a time.
  void Append(char c);
  void Clear() { Release(); }

  std::string_view View() const { return {reinterpret_cast<const char*>(data_), size_}; }
  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  // Constant-time comparison of the bytes.
  bool operator==(const TSecret& other) const;

 private:
  void Reserve(std::size_t capacity);
  void Release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Wipes memory that held a secret outside a TSecret (a buffer of the
// terminal, a copy a library made).
void WipeMemory(void* data, std::size_t size);

// How many secrets live now; core dumps are off while it is above zero.
int LiveSecrets();

}  // namespace dataproc
