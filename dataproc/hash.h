// THash: the common interface of the hash and checksum classes, and the text
// forms of a digest.
//
// An object is used once: Start, any number of Update calls, Finish, then the
// digest is read through Digest or DigestString (Start again restarts it).
// Each concrete class owns its digest bytes and zeroes them when it is
// destroyed. Hash objects are not thread-safe; every use creates its own.
//
// A "hash class" is a factory (THashClass) so that callers can choose the
// algorithm at run time: HashString(CreateHash<THash_SHA>, "password").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dataproc {

// Digest text forms. kDigestFormatDefault selects DefaultDigestFormat; any
// value other than the three named ones gives the raw digest bytes.
constexpr int kDigestFormatDefault = 0;
constexpr int kDigestFormatHex = 16;
constexpr int kDigestFormatBase64 = 64;
// The form used when none is named; the password check text in database
// files is written in it. Never changes.
constexpr int DefaultDigestFormat = kDigestFormatBase64;

class THash {
 public:
  THash() = default;
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;
  virtual ~THash() = default;

  virtual void Start() {}
  virtual void Update(const void* data, std::size_t length) {
    (void)data;
    (void)length;
  }
  virtual void Finish() {}
  // DigestSize() digest bytes, meaningful after Finish. Writable so that a
  // user of a secret digest (the key derivation) can overwrite it in place.
  virtual std::uint8_t* Digest() { return nullptr; }
  const std::uint8_t* Digest() const { return const_cast<THash*>(this)->Digest(); }
  virtual int DigestSize() const { return 0; }
  virtual const char* ClassName() const { return "THash"; }

  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  std::string DigestString(int format = kDigestFormatDefault) const;
};

using THashClass = std::unique_ptr<THash> (*)();

template <class T>
std::unique_ptr<THash> CreateHash() {
  return std::make_unique<T>();
}

// The system's own Base64 form: groups of three bytes, each emitting its
// 6-bit characters only up to the last non-zero one, then "=" padding by the
// length modulo 3. Equals RFC 4648 Base64 unless a group ends in zero bits.
std::string DigestBase64(const std::uint8_t* data, std::size_t size);
// Upper-case hexadecimal, high nibble first.
std::string DigestHex(const std::uint8_t* data, std::size_t size);

// Hashes the bytes of text with a fresh object of hashClass and returns
// DigestString(0); the raw digest goes to *rawOut when rawOut is given.
std::string HashString(THashClass hashClass, std::string_view text, std::string* rawOut = nullptr);

}  // namespace dataproc
