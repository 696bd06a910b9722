// THash_SHA: SHA-0, the Secure Hash Algorithm as first published in 1993
// (its message schedule has no one-bit rotation, unlike SHA-1). The engine
// derives cipher keys and the stored password check text from it, so its
// bytes must never change. The digest is the five state words, big-endian.
#pragma once

#include "dataproc/hash_ripemd160.h"

namespace dataproc {

class THash_SHA : public THash_RipeMD160 {
 public:
  void Finish() override;
  const char* ClassName() const override { return "THash_SHA"; }

 protected:
  void Transform(const std::uint8_t* block) override;
};

}  // namespace dataproc
