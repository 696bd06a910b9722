/*
 * Reads and writes the options at fixed positions in the byte image: a flag is one byte, and a
 * text goes through GetText or PutText with the size of its field. Each setter touches its own
 * option's fields alone.
 */
#include "talcdb/format/options_block.h"

#include "talcdb/format/bytes.h"

namespace talcdb {

using namespace layout;

// Any nonzero byte counts as set, though SetCompression writes just 0 or 1.
bool TOptionsBlock::Compressed() const { return bytes_[kOptCompressed] != 0; }

std::string TOptionsBlock::CompressName() const {
  return GetText(&bytes_[kOptCompressName], kNameSize);
}

bool TOptionsBlock::Encrypted() const { return bytes_[kOptEncrypted] != 0; }

std::uint8_t TOptionsBlock::CipherMode() const { return bytes_[kOptCipherMode]; }

std::string TOptionsBlock::EncryptName() const {
  return GetText(&bytes_[kOptEncryptName], kNameSize);
}

bool TOptionsBlock::VerifyBlobs() const { return bytes_[kOptVerifyBlobs] != 0; }

std::string TOptionsBlock::PasswordCheck() const {
  return GetText(&bytes_[kOptPasswordCheck], kPasswordCheckSize);
}

void TOptionsBlock::SetCompression(bool on, const std::string& module) {
  bytes_[kOptCompressed] = on ? 1 : 0;
  // The name is stored whatever the flag says, so a caller that switches compression off still
  // decides what this field holds.
  PutText(&bytes_[kOptCompressName], kNameSize, module);
}

void TOptionsBlock::SetEncryption(bool on, const std::string& module, std::uint8_t mode) {
  bytes_[kOptEncrypted] = on ? 1 : 0;
  bytes_[kOptCipherMode] = mode;
  PutText(&bytes_[kOptEncryptName], kNameSize, module);
}

void TOptionsBlock::SetVerifyBlobs(bool on) { bytes_[kOptVerifyBlobs] = on ? 1 : 0; }

void TOptionsBlock::SetPasswordCheck(const std::string& digestText) {
  PutText(&bytes_[kOptPasswordCheck], kPasswordCheckSize, digestText);
}

}  // namespace talcdb
