// The four data-processing pipelines of a database file and its password
// check, written over the file's two managers and its processing lock.
//
// The database file object owns TDataProcessors' three members and calls
// these functions for every stored item: blob payloads go through
// EncodeBlob/DecodeBlob (stored = encrypt(compress(plain))), fixed-size
// field values through EncodeValue/DecodeValue (encrypted only). Every call
// holds processing_lock for its whole length, because the modules of one file
// are shared by all of its tables and keep state during a call (cipher chain,
// progress base). The lock is re-entrant so that progress handlers may call
// back into the file. Progress handlers run on the calling thread, locked.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "dataproc/data_process_mgr.h"
#include "dataproc/memory_stream.h"
#include "dataproc/password_key.h"

namespace dataproc {

struct TDataProcessors {
  TCompressMgr& CompressMgr;
  TEncryptMgr& EncryptMgr;
  std::recursive_mutex& ProcessingLock;
};

// Source is read from its beginning. Dest is emptied first (unless it is
// source) and receives the stored bytes; with neither flag it gets a copy.
void EncodeBlob(const TDataProcessors& p, TMemoryStream& source, TMemoryStream& dest, bool compress,
                bool encrypt);
// The inverse: decrypt, then decompress.
void DecodeBlob(const TDataProcessors& p, TMemoryStream& source, TMemoryStream& dest,
                bool compressed, bool encrypted);

// Encrypts (or copies) size bytes; source and dest may be the same memory.
void EncodeValue(const TDataProcessors& p, const void* source, void* dest, bool encrypt,
                 std::int64_t size);
void DecodeValue(const TDataProcessors& p, const void* source, void* dest, bool encrypted,
                 std::int64_t size);

// The password check text of a password: the Base64 digest text of its
// SHA-0 digest, as database files store it (at most 28 characters).
std::string PasswordCheckText(std::string_view password);

// The check of an encrypted file's password against the stored check text
// (the options block field, read up to its first zero byte). A match keys
// the cipher with the password and returns true; a mismatch returns false
// and leaves the key as it was. The comparison is exact (case-sensitive).
bool CheckPassword(const TDataProcessors& p, std::string_view password,
                   std::string_view stored_check_field);

// The check of a file keyed from Argon2id (password_key.h): a password whose
// derived check matches the stored one keys the cipher with its derived
// cipher key and returns true; otherwise false, the key unchanged.
bool CheckPassword(const TDataProcessors& p, std::string_view password, const TPasswordKey& key);

}  // namespace dataproc
