// The operating-system calls behind database files: opening with a share
// mode, positioned reads and writes, size, flush, the read-only attribute,
// and a non-blocking lock on a byte range. One implementation per platform
// (os_file_posix.cpp, os_file_windows.cpp); nothing above this header knows
// which one runs.
//
// Errors come back as return values with the system's error text; callers
// decide which message to raise.
#pragma once

#include <cstdint>
#include <string>

namespace talcdb::os {

#ifdef _WIN32
using THandle = void*;
#else
using THandle = int;
#endif

struct TOpenResult {
  bool ok = false;
  THandle handle{};
  std::string error;  // the system's error text when !ok
};

bool FileExists(const std::string& path);
// The file carries the read-only attribute (no write permission on POSIX).
bool IsReadOnlyFile(const std::string& path);

// Opens an existing file. Exclusive: no other opener may have it open at
// the same time, and nobody may open it while it is open; otherwise others
// may read and write it.
TOpenResult OpenFile(const std::string& path, bool readWrite, bool exclusive);
void CloseFile(THandle handle);

// Return the bytes moved, or -1 on failure.
std::int64_t ReadAt(THandle handle, void* buffer, std::int64_t count, std::int64_t offset);
std::int64_t WriteAt(THandle handle, const void* buffer, std::int64_t count, std::int64_t offset);
std::int64_t FileSize(THandle handle);
// Size and last-write time (in the system's units) together, so that a
// reader can tell whether anybody changed the file; false on failure.
bool FileStamp(THandle handle, std::int64_t& size, std::int64_t& modified);
bool Truncate(THandle handle, std::int64_t size);
bool Flush(THandle handle);

// Locks count bytes at offset for this handle without waiting; false when
// another handle (in this process or another) holds a conflicting lock.
// A handle opened read-only takes a shared lock, which excludes writers but
// not other read-only readers.
bool TryLockRange(THandle handle, bool readWrite, std::int64_t offset, std::int64_t count);
void UnlockRange(THandle handle, std::int64_t offset, std::int64_t count);
// A shared lock on the range, which other shared locks do not exclude.
bool TryLockRangeShared(THandle handle, std::int64_t offset, std::int64_t count);
// Whether another handle holds a lock on the range (a probe: nothing is
// taken).
bool RangeLockedByOthers(THandle handle, std::int64_t offset, std::int64_t count);

// Creates a file that did not exist before, in the folder that pattern
// names, never following or reusing an existing file or symbolic link: the
// trailing "XXXXXX" of pattern is replaced by characters that make the name
// new, and pattern holds the name made. Readable and writable by its owner
// only when ownerOnly; otherwise as a plain new file would be (the umask).
TOpenResult CreateUniqueFile(std::string& pattern, bool ownerOnly);
// Gives the file `from` the name `to` only when no file has that name yet;
// false with the system's error text otherwise (`from` stays).
bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error);
// Gives the file `from` the name `to` in one step, replacing the file of
// that name, and makes the change of name durable (the folder is flushed);
// false with the system's error text otherwise (`from` stays).
bool ReplaceFile(const std::string& from, const std::string& to, std::string& error);
bool RemoveFile(const std::string& path);
// Opens path for reading and writing, made when missing and emptied when
// present (a journal beside a database).
TOpenResult CreateOrTruncateFile(const std::string& path);
// Gives the file `to` the access rights of the file `from` (a journal those
// of its database, so that nobody reads in one what the other keeps from
// them); false where the system cannot.
bool CopyAccessRights(THandle from, THandle to);
// Hands the folder's entries (a file made or removed in it) to the disk;
// false where the system cannot.
bool SyncFolderOf(const std::string& path);

void SleepMilliseconds(int milliseconds);

}  // namespace talcdb::os
