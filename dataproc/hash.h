// THash: the common interface of the hash and checksum classes.
//
// An object is used once: Start, any number of Update calls, Finish, then the
// digest is read through Digest or DigestString. The object owns its digest
// bytes and zeroes them when it is destroyed. Not thread-safe; every use
// creates its own object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dataproc {

class THash {
 public:
  THash() = default;
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;
  virtual ~THash() = default;

  virtual void Start() {}
  virtual void Update(const void* data, std::int64_t length) {
    (void)data;
    (void)length;
  }
  virtual void Finish() {}
  // Address of DigestSize() digest bytes; meaningful after Finish.
  virtual const std::uint8_t* Digest() const { return nullptr; }
  virtual int DigestSize() const { return 0; }

  // The digest as text: 16 upper-case hex, 64 the system's Base64 form,
  // 0 the default form (64), any other value the raw digest bytes.
  std::string DigestString(int format = 0) const;
};

}  // namespace dataproc
