/*
 * Runs stored items through the file's compression and encryption managers, and keys the cipher
 * once a password has been checked. The blob functions work on whole streams and, when both steps
 * apply, pass the result of the first to the second through a temporary stream. The value
 * functions work on plain memory and skip compression, so the size stays as the caller gave it. A
 * successful CheckPassword changes the key that later encrypting and decrypting calls use.
 */
#include "dataproc/data_pipeline.h"

#include <cstring>

#include "dataproc/hash.h"
#include "dataproc/hash_sha.h"

namespace dataproc {

namespace {

// Steps shared by both blob directions: rewind the source; empty the target
// unless it is the source; with nothing to do, copy.
void StartBlob(TMemoryStream& source, TMemoryStream& dest, bool any_step) {
  source.SetPosition(0);
  // In place, clearing dest would erase the input, so the content stays and the manager gets the
  // same stream twice.
  if (&dest == &source) return;
  dest.Clear();
  if (!any_step) dest.CopyFrom(source, 0);
}

}  // namespace

void EncodeBlob(const TDataProcessors& p, TMemoryStream& source, TMemoryStream& dest, bool compress,
                bool encrypt) {
  std::lock_guard<std::recursive_mutex> lock(p.ProcessingLock);
  StartBlob(source, dest, compress || encrypt);
  if (compress) p.CompressMgr.EncodeStream(&source, &dest, source.Size());
  if (encrypt) {
    if (compress) {
      // Dest now holds the compressed bytes, and in place it is also source. They move to a
      // temporary so that dest can be emptied for the encrypted form.
      TMemoryStream compressed;
      compressed.LoadFromStream(dest);
      dest.Clear();
      compressed.SetPosition(0);
      p.EncryptMgr.EncodeStream(&compressed, &dest, compressed.Size());
    } else {
      source.SetPosition(0);
      p.EncryptMgr.EncodeStream(&source, &dest, source.Size());
    }
  }
}

void DecodeBlob(const TDataProcessors& p, TMemoryStream& source, TMemoryStream& dest,
                bool compressed, bool encrypted) {
  std::lock_guard<std::recursive_mutex> lock(p.ProcessingLock);
  StartBlob(source, dest, compressed || encrypted);
  if (encrypted) p.EncryptMgr.DecodeStream(&source, &dest, source.Size());
  if (compressed) {
    // After decryption the input for decompression is in dest, no longer in source.
    if (encrypted) {
      TMemoryStream decrypted;
      decrypted.LoadFromStream(dest);
      dest.Clear();
      decrypted.SetPosition(0);
      p.CompressMgr.DecodeStream(&decrypted, &dest, decrypted.Size());
    } else {
      source.SetPosition(0);
      p.CompressMgr.DecodeStream(&source, &dest, source.Size());
    }
  }
}

void EncodeValue(const TDataProcessors& p, const void* source, void* dest, bool encrypt,
                 std::int64_t size) {
  std::lock_guard<std::recursive_mutex> lock(p.ProcessingLock);
  if (encrypt) {
    p.EncryptMgr.EncodeBytes(source, dest, size);
  } else if (size > 0 && source != dest) {
    // The size test keeps a negative size from turning into a huge std::size_t; memmove allows the
    // two ranges to overlap.
    std::memmove(dest, source, static_cast<std::size_t>(size));
  }
}

void DecodeValue(const TDataProcessors& p, const void* source, void* dest, bool encrypted,
                 std::int64_t size) {
  std::lock_guard<std::recursive_mutex> lock(p.ProcessingLock);
  if (encrypted) {
    p.EncryptMgr.DecodeBytes(source, dest, size);
  } else if (size > 0 && source != dest) {
    std::memmove(dest, source, static_cast<std::size_t>(size));
  }
}

std::string PasswordCheckText(std::string_view password) {
  return HashString(CreateHash<THash_SHA>, password);
}

bool CheckPassword(const TDataProcessors& p, std::string_view password,
                   std::string_view stored_check_field) {
  // Without a zero byte, find gives npos and the whole field counts; "abc\0\0" gives "abc".
  const std::string_view stored = stored_check_field.substr(0, stored_check_field.find('\0'));
  if (PasswordCheckText(password) != stored) return false;
  std::lock_guard<std::recursive_mutex> lock(p.ProcessingLock);
  p.EncryptMgr.SetPassword(password);
  return true;
}

bool CheckPassword(const TDataProcessors& p, std::string_view password, const TPasswordKey& key) {
  // The password derivation runs before the lock is taken, so other users of the file need not
  // wait for it.
  const std::optional<TSecret> master = UnlockPasswordKey(password, key);
  if (!master) return false;
  std::lock_guard<std::recursive_mutex> lock(p.ProcessingLock);
  // The cipher key is derived at the length the current cipher asks for, under the same lock that
  // covers SetKey.
  const TSecret cipherKey = CipherKeyOf(*master, static_cast<std::size_t>(p.EncryptMgr.KeySize()));
  p.EncryptMgr.SetKey(cipherKey);
  return true;
}

}  // namespace dataproc
