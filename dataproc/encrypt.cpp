#include "dataproc/encrypt.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "dataproc/hash_sha.h"
#include "dataproc/secure_wipe.h"

namespace dataproc {

TEncrypt::TEncrypt(int blockSize, int keySize, int keyScheduleSize)
    : blockSize_(blockSize),
      keySize_(keySize),
      keyScheduleSize_(keyScheduleSize),
      hashClass_(CreateHash<THash_SHA>),
      buffer_(static_cast<std::size_t>(blockSize)),
      vector_(static_cast<std::size_t>(blockSize)),
      feedback_(static_cast<std::size_t>(blockSize)),
      keySchedule_(TSecret::OfSize(static_cast<std::size_t>(keyScheduleSize + 3) / 4 * 4)) {
  assert(blockSize > 0 && keySize > 0 && keyScheduleSize >= 0);
  assert(reinterpret_cast<std::uintptr_t>(keySchedule_.Data()) % alignof(std::uint32_t) == 0);
  Wipe();
}

TEncrypt::~TEncrypt() { Wipe(); }

THashClass TEncrypt::HashClass() const { return hashClass_; }

void TEncrypt::SetHashClass(THashClass hashClass) {
  hashClass_ = hashClass != nullptr ? hashClass : CreateHash<THash_SHA>;
  keyHash_.reset();
}

void TEncrypt::Wipe() {
  keyed_ = false;
  SecureFill(vector_.data(), vector_.size(), 0xFF);
  SecureFill(feedback_.data(), feedback_.size(), 0xFF);
  SecureWipe(buffer_.data(), buffer_.size());
  WipeMemory(keySchedule_.Data(), keySchedule_.Size());
}

void TEncrypt::ResetFeedback() { feedback_ = vector_; }

void TEncrypt::BeginInit(int& keyLength) {
  keyed_ = false;
  Wipe();
  keyLength = std::clamp(keyLength, 0, keySize_);
}

void TEncrypt::EndInit(const void* iv) {
  if (iv != nullptr) {
    std::memcpy(vector_.data(), iv, vector_.size());
  } else {
    EncryptBlock(vector_.data());
  }
  feedback_ = vector_;
  keyed_ = true;
}

void TEncrypt::InitKey(std::string_view password, const void* iv) {
  if (!keyHash_) keyHash_ = hashClass_();
  keyHash_->Start();
  keyHash_->Update(password);
  keyHash_->Finish();
  std::uint8_t* digest = keyHash_->Digest();
  int digestSize = keyHash_->DigestSize();
  Init(digest, std::min(digestSize, keySize_), iv);
  // The digest is the key: overwrite it where it lies. Encrypting it in the
  // current mode leaves a clear tail under chECB and all of it under an
  // unknown mode, so it is zeroed afterwards as well.
  EncodeBytes(digest, digest, digestSize);
  SecureWipe(digest, static_cast<std::size_t>(digestSize));
  // The hash's block still holds the password's last bytes: its destructor
  // wipes them.
  keyHash_.reset();
  ResetFeedback();
}

void TEncrypt::CheckKeyed() const {
  if (!keyed_) {
    throw EEncryptException(
        std::string(ClassName()) + " is not initialized call Init() or InitKey() before.",
        kEncErrNotInitialized);
  }
}

void TEncrypt::EncryptFeedbackToBuffer() {
  std::memcpy(buffer_.data(), feedback_.data(), buffer_.size());
  EncryptBlock(buffer_.data());
}

// Modes 0 and 1, encoding. Per full block: D = E(S xor F); then F := F xor D
// (mode 0) or F := D (mode 1). Tail of n bytes: D = S xor E(F)[0..n); mode 0
// then xors all of E(F) into F, mode 1 leaves F alone.
void TEncrypt::EncodeFeedbackXor(const std::uint8_t* src, std::uint8_t* dst, std::size_t size) {
  const std::size_t bs = buffer_.size();
  std::uint8_t* f = feedback_.data();
  for (; size >= bs; size -= bs, src += bs, dst += bs) {
    for (std::size_t i = 0; i < bs; ++i) dst[i] = src[i] ^ f[i];
    EncryptBlock(dst);
    for (std::size_t i = 0; i < bs; ++i) f[i] ^= dst[i];
  }
  if (size > 0) {
    EncryptFeedbackToBuffer();
    for (std::size_t i = 0; i < size; ++i) dst[i] = src[i] ^ buffer_[i];
    for (std::size_t i = 0; i < bs; ++i) f[i] ^= buffer_[i];
  }
}

void TEncrypt::EncodeCBC(const std::uint8_t* src, std::uint8_t* dst, std::size_t size) {
  const std::size_t bs = buffer_.size();
  std::uint8_t* f = feedback_.data();
  for (; size >= bs; size -= bs, src += bs, dst += bs) {
    for (std::size_t i = 0; i < bs; ++i) dst[i] = src[i] ^ f[i];
    EncryptBlock(dst);
    std::memcpy(f, dst, bs);
  }
  if (size > 0) {
    EncryptFeedbackToBuffer();
    for (std::size_t i = 0; i < size; ++i) dst[i] = src[i] ^ buffer_[i];
  }
}

// Decoding of modes 0 and 1 reads each source byte before it writes the
// destination byte at the same place, so source and dest may coincide.
void TEncrypt::DecodeFeedbackXor(const std::uint8_t* src, std::uint8_t* dst, std::size_t size) {
  const std::size_t bs = buffer_.size();
  std::uint8_t* f = feedback_.data();
  for (; size >= bs; size -= bs, src += bs, dst += bs) {
    std::memcpy(buffer_.data(), src, bs);
    DecryptBlock(buffer_.data());
    for (std::size_t i = 0; i < bs; ++i) {
      std::uint8_t x = src[i];
      dst[i] = buffer_[i] ^ f[i];
      f[i] ^= x;
    }
  }
  if (size > 0) {
    EncryptFeedbackToBuffer();
    for (std::size_t i = 0; i < size; ++i) dst[i] = src[i] ^ buffer_[i];
    for (std::size_t i = 0; i < bs; ++i) f[i] ^= buffer_[i];
  }
}

void TEncrypt::DecodeCBC(const std::uint8_t* src, std::uint8_t* dst, std::size_t size) {
  const std::size_t bs = buffer_.size();
  std::uint8_t* f = feedback_.data();
  for (; size >= bs; size -= bs, src += bs, dst += bs) {
    std::memcpy(buffer_.data(), src, bs);
    DecryptBlock(buffer_.data());
    for (std::size_t i = 0; i < bs; ++i) {
      std::uint8_t x = src[i];
      dst[i] = buffer_[i] ^ f[i];
      f[i] = x;
    }
  }
  if (size > 0) {
    EncryptFeedbackToBuffer();
    for (std::size_t i = 0; i < size; ++i) dst[i] = src[i] ^ buffer_[i];
  }
}

// Modes 2 and 3, both directions: per byte, K = E(F)[0], out = in xor K, F
// shifts left one byte and takes the cipher byte (mode 2) or K (mode 3).
void TEncrypt::ByteFeedback(const std::uint8_t* src, std::uint8_t* dst, std::size_t size,
                            bool cipherFeedback, bool decode) {
  const std::size_t bs = buffer_.size();
  std::uint8_t* f = feedback_.data();
  for (std::size_t n = 0; n < size; ++n) {
    EncryptFeedbackToBuffer();
    std::uint8_t in = src[n];
    std::uint8_t out = in ^ buffer_[0];
    dst[n] = out;
    std::memmove(f, f + 1, bs - 1);
    f[bs - 1] = !cipherFeedback ? buffer_[0] : decode ? in : out;
  }
}

void TEncrypt::EncodeBytes(const void* source, void* dest, std::int64_t size) {
  TransformBytes(source, dest, size, false);
}

void TEncrypt::DecodeBytes(const void* source, void* dest, std::int64_t size) {
  TransformBytes(source, dest, size, true);
}

void TEncrypt::TransformBytes(const void* source, void* dest, std::int64_t size, bool decode) {
  CheckKeyed();
  if (size <= 0) return;
  const auto* src = static_cast<const std::uint8_t*>(source);
  auto* dst = static_cast<std::uint8_t*>(dest);
  const auto n = static_cast<std::size_t>(size);
  switch (mode_) {
    case chFeedbackXor:
      decode ? DecodeFeedbackXor(src, dst, n) : EncodeFeedbackXor(src, dst, n);
      break;
    case chCBC:
      decode ? DecodeCBC(src, dst, n) : EncodeCBC(src, dst, n);
      break;
    case chCFB8:
      ByteFeedback(src, dst, n, true, decode);
      break;
    case chOFB8:
      ByteFeedback(src, dst, n, false, decode);
      break;
    case chECB:
      if (src != dst) std::memmove(dst, src, n);
      for (std::size_t i = 0; i + buffer_.size() <= n; i += buffer_.size()) {
        decode ? DecryptBlock(dst + i) : EncryptBlock(dst + i);
      }
      break;
    default:
      break;
  }
  SecureWipe(buffer_.data(), buffer_.size());
}

}  // namespace dataproc
