// TOptionsBlock: the 472-byte image of the options block at offset 2317,
// which says whether blob data is compressed, whether the database is
// encrypted (with which module and mode), whether blob writes are verified,
// and holds the password check text.
//
// The image keeps the bytes the engine does not read, so a block read from
// a file and written back is unchanged. A plain value type.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "talcdb/format/layout.h"

namespace talcdb {

class TOptionsBlock {
 public:
  TOptionsBlock() { bytes_.fill(0); }

  bool Compressed() const;
  std::string CompressName() const;
  bool Encrypted() const;
  std::uint8_t CipherMode() const;
  std::string EncryptName() const;
  bool VerifyBlobs() const;
  std::string PasswordCheck() const;

  void SetCompression(bool on, const std::string& module);
  void SetEncryption(bool on, const std::string& module, std::uint8_t mode);
  void SetVerifyBlobs(bool on);
  void SetPasswordCheck(const std::string& digestText);

  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, layout::kOptionsSize> bytes_;
};

}  // namespace talcdb
