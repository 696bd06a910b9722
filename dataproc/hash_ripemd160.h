// THash_RipeMD160: RIPEMD-160 with the buffering and padding of THash_MD4;
// the 20-byte digest is the five state words, little-endian.
#pragma once

#include "dataproc/hash_md4.h"

namespace dataproc {

class THash_RipeMD160 : public THash_MD4 {
 public:
  int DigestSize() const override { return 20; }
  const char* ClassName() const override { return "THash_RipeMD160"; }

 protected:
  void Transform(const std::uint8_t* block) override;
};

}  // namespace dataproc
