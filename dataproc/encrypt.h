// TEncrypt: the base of the block ciphers, with the five chaining modes, the
// initial vector, password keying and key wiping.
//
// A concrete cipher (TEnc_Blowfish, TEnc_Twofish, TEnc_Gost) supplies its
// sizes to the constructor and overrides Init, EncryptBlock and DecryptBlock;
// everything else lives here. The object owns its four byte areas (Buffer,
// Vector, Feedback, KeySchedule) and its KeyHash, and wipes the areas when it
// is unkeyed and destroyed. The key schedule lives in locked memory.
//
// Use: Init(key, length[, iv]) or InitKey(password[, iv]), then any number of
// EncodeBytes/DecodeBytes calls. The chain (Feedback) carries on from call to
// call until ResetFeedback returns it to the initial vector, so one payload
// may be processed in pieces whose sizes are multiples of BlockSize.
// No mode changes the length: n bytes in, n bytes out. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dataproc/hash.h"
#include "dataproc/secret.h"

namespace dataproc {

// Chaining modes; stored as one byte in the database header, never renumber.
enum TChainMode : std::uint8_t {
  chFeedbackXor = 0,  // C = E(P xor F), F := F xor C; tail: xor with E(F), F := F xor E(F)
  chCBC = 1,          // C = E(P xor F), F := C; tail: xor with E(F), F unchanged
  chCFB8 = 2,         // byte-wise cipher feedback, F shifts in the cipher byte
  chOFB8 = 3,         // byte-wise output feedback, F shifts in the key-stream byte
  chECB = 4,          // C = E(P); a tail shorter than a block is left unchanged
};

// ErrorCode of an encode or decode before the cipher is keyed.
constexpr int kEncErrNotInitialized = 3;

class EEncryptException : public std::runtime_error {
 public:
  EEncryptException(const std::string& message, int errorCode)
      : std::runtime_error(message), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

class TEncrypt {
 public:
  TEncrypt(const TEncrypt&) = delete;
  TEncrypt& operator=(const TEncrypt&) = delete;
  virtual ~TEncrypt();

  virtual const char* ClassName() const = 0;

  // Sizes in bytes: the block, the longest key the cipher takes, its
  // expanded key.
  int BlockSize() const { return blockSize_; }
  int KeySize() const { return keySize_; }
  int KeyScheduleSize() const { return keyScheduleSize_; }

  // Any byte is accepted; values of 5 and more transform nothing.
  std::uint8_t Mode() const { return mode_; }
  void SetMode(std::uint8_t mode) { mode_ = mode; }

  // The hash that InitKey uses (THash_SHA unless changed; an empty class
  // means THash_SHA too).
  THashClass HashClass() const;
  void SetHashClass(THashClass hashClass);

  bool Initialized() const { return keyed_; }

  // Keys the cipher from the first keyLength bytes of key (a negative length
  // counts as 0, bytes beyond KeySize are ignored). iv, when given, supplies
  // BlockSize bytes of initial vector; otherwise the vector is E(FF..FF)
  // under the new key.
  virtual void Init(const void* key, int keyLength, const void* iv = nullptr) = 0;
  // Keys the cipher from the hash (SHA-0) digest of the password's bytes.
  void InitKey(std::string_view password, const void* iv = nullptr);

  // Feedback := Vector; the key stays.
  virtual void ResetFeedback();
  // Unkeys: Vector and Feedback become FF bytes, Buffer and KeySchedule 00.
  virtual void Wipe();

  // Transform size bytes from source to dest in the current mode; source and
  // dest may be the same memory. Throws EEncryptException (code 3) before
  // writing anything when the cipher is not keyed.
  void EncodeBytes(const void* source, void* dest, std::int64_t size);
  void DecodeBytes(const void* source, void* dest, std::int64_t size);

  // One block in place, with the current key; no mode, no checks.
  virtual void EncryptBlock(std::uint8_t* block) = 0;
  virtual void DecryptBlock(std::uint8_t* block) = 0;

  const std::uint8_t* Vector() const { return vector_.data(); }
  const std::uint8_t* Feedback() const { return feedback_.data(); }

 protected:
  TEncrypt(int blockSize, int keySize, int keyScheduleSize);

  // The opening and closing steps of every Init: BeginInit unkeys, wipes and
  // clamps keyLength into 0..KeySize; EndInit sets the initial vector and
  // the chain and marks the cipher keyed.
  void BeginInit(int& keyLength);
  void EndInit(const void* iv);

  // KeyScheduleSize bytes (rounded up to whole words), 4-byte aligned so
  // ciphers may keep words there; in locked memory (secret.h).
  std::uint8_t* KeySchedule() { return keySchedule_.Data(); }
  std::uint32_t* KeyWords() { return reinterpret_cast<std::uint32_t*>(keySchedule_.Data()); }

 private:
  void CheckKeyed() const;
  void EncodeFeedbackXor(const std::uint8_t* src, std::uint8_t* dst, std::size_t size);
  void EncodeCBC(const std::uint8_t* src, std::uint8_t* dst, std::size_t size);
  void DecodeFeedbackXor(const std::uint8_t* src, std::uint8_t* dst, std::size_t size);
  void DecodeCBC(const std::uint8_t* src, std::uint8_t* dst, std::size_t size);
  // Both directions of EncodeBytes/DecodeBytes: the dispatch on the mode.
  void TransformBytes(const void* source, void* dest, std::int64_t size, bool decode);
  void ByteFeedback(const std::uint8_t* src, std::uint8_t* dst, std::size_t size,
                    bool cipherFeedback, bool decode);
  // Buffer := E(Feedback).
  void EncryptFeedbackToBuffer();

  int blockSize_;
  int keySize_;
  int keyScheduleSize_;
  std::uint8_t mode_ = chFeedbackXor;
  bool keyed_ = false;
  THashClass hashClass_ = nullptr;
  std::unique_ptr<THash> keyHash_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> vector_;
  std::vector<std::uint8_t> feedback_;
  TSecret keySchedule_;
};

// A cipher class: makes a fresh, unkeyed cipher object.
using TEncryptClass = std::unique_ptr<TEncrypt> (*)();

template <class T>
std::unique_ptr<TEncrypt> CreateCipher() {
  return std::make_unique<T>();
}

}  // namespace dataproc
