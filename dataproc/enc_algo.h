// The encryption modules "Blowfish", "Twofish" and "Gost": TEncryptAlgo over
// one of the block ciphers of encrypt.h.
//
// TEncAlgo_Base owns its cipher object (made from the class's cipher class
// when the module is constructed) and forwards the module operations to it:
// the mode byte, the password (InitKey with the default initial vector),
// ResetFeedback and the byte transforms. Not thread-safe.
#pragma once

#include <memory>

#include "dataproc/encrypt.h"
#include "dataproc/encrypt_algo.h"

namespace dataproc {

class TEncAlgo_Base : public TEncryptAlgo {
 public:
  void SetMode(std::uint8_t mode) override { cipher_->SetMode(mode); }
  std::uint8_t GetMode() const override { return cipher_->Mode(); }
  // Keys the cipher from the password's SHA-0 digest, default vector.
  void SetPassword(std::string_view password) override { cipher_->InitKey(password); }
  // Keys the cipher with the key's bytes, default vector.
  void SetKey(const TSecret& key) override {
    cipher_->Init(key.Data(), static_cast<int>(key.Size()));
  }
  int KeySize() const override { return cipher_->KeySize(); }
  void ResetFeedback() override { cipher_->ResetFeedback(); }
  void EncodeBytes(const void* source, void* dest, std::int64_t size) override {
    cipher_->EncodeBytes(source, dest, size);
  }
  void DecodeBytes(const void* source, void* dest, std::int64_t size) override {
    cipher_->DecodeBytes(source, dest, size);
  }

  TEncrypt& Cipher() { return *cipher_; }

 protected:
  TEncAlgo_Base(void* owner, TEncryptClass cipher_class)
      : TEncryptAlgo(owner), cipher_(cipher_class()) {}

 private:
  std::unique_ptr<TEncrypt> cipher_;
};

class TEncAlgo_Blowfish : public TEncAlgo_Base {
 public:
  explicit TEncAlgo_Blowfish(void* owner);
  static TEncryptClass CipherClass();
};

class TEncAlgo_Twofish : public TEncAlgo_Base {
 public:
  explicit TEncAlgo_Twofish(void* owner);
  static TEncryptClass CipherClass();
};

class TEncAlgo_Gost : public TEncAlgo_Base {
 public:
  explicit TEncAlgo_Gost(void* owner);
  static TEncryptClass CipherClass();
};

}  // namespace dataproc
