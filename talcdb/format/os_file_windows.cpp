/*
 * Gives the storage code file access on Windows, by path and by handle. Reads, writes and locks
 * carry their own 64-bit offset, packed by At, so they do not depend on the handle's file pointer.
 * Failures come back as values, not exceptions: false, -1, or a TOpenResult that carries the
 * system's error text instead of a handle. A handle from one of the opening functions belongs to
 * the caller until CloseFile. No state is kept here between calls.
 */
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "talcdb/format/os_file.h"

namespace talcdb::os {

namespace {

// FormatMessageA allocates the text itself and stores its address in text, hence the cast;
// LocalFree releases it once it is copied. With no message for the code, n is 0 and the result is
// empty. The line break that ends system messages is cut so that the text fits inside a longer
// one.
std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = n ? std::string(text, n) : std::string();
  LocalFree(text);
  while (!result.empty() && (result.back() == '\r' || result.back() == '\n')) result.pop_back();
  return result;
}

// Splits the offset into the two halves Win32 wants: 0x100000005 becomes Offset 5 and OffsetHigh
// 1.
OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would pass
  // for a read-only one.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

TOpenResult OpenFile(const std::string& path, bool readWrite, bool exclusive) {
  TOpenResult result;
  // Share mode 0 makes this open fail while another handle is reading or writing the file, and
  // keeps later openers out until CloseFile. OPEN_EXISTING makes a missing file an error instead
  // of creating it.
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | (readWrite ? GENERIC_WRITE : 0),
                               exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    result.error = SystemErrorText(GetLastError());
    return result;
  }
  result.ok = true;
  result.handle = h;
  return result;
}

void CloseFile(THandle handle) { CloseHandle(handle); }

// Returns fewer bytes than count when the file ends first, and -1 on any other failure, even if
// earlier rounds had read something.
std::int64_t ReadAt(THandle handle, void* buffer, std::int64_t count, std::int64_t offset) {
  std::int64_t done = 0;
  while (done < count) {
    OVERLAPPED o = At(offset + done);
    DWORD n = 0;
    // ReadFile counts in 32 bits, where a request of 4 GiB would become 0. Rounds of at most 1 GiB
    // avoid that: 2.5 GiB takes three.
    const DWORD ask = static_cast<DWORD>(std::min<std::int64_t>(count - done, 1 << 30));
    if (!ReadFile(handle, static_cast<char*>(buffer) + done, ask, &n, &o)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Returns count or -1, with no short result; after -1, part of the bytes may already be in the
// file.
std::int64_t WriteAt(THandle handle, const void* buffer, std::int64_t count, std::int64_t offset) {
  std::int64_t done = 0;
  while (done < count) {
    OVERLAPPED o = At(offset + done);
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::int64_t>(count - done, 1 << 30));
    if (!WriteFile(handle, static_cast<const char*>(buffer) + done, ask, &n, &o) || n == 0) {
      return -1;
    }
    done += n;
  }
  return done;
}

std::int64_t FileSize(THandle handle) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

// Joins 32-bit halves: a high part of 1 and a low part of 5 give 4294967301. On failure both
// outputs keep their old values.
bool FileStamp(THandle handle, std::int64_t& size, std::int64_t& modified) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return false;
  size = (std::int64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  modified = (std::int64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
             info.ftLastWriteTime.dwLowDateTime;
  return true;
}

// Windows refuses this while a mapping of the file exists, so UnmapFile has to come first.
bool Truncate(THandle handle, std::int64_t size) {
  LARGE_INTEGER to{};
  to.QuadPart = size;
  return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

bool Flush(THandle handle) { return FlushFileBuffers(handle) != 0; }

// Fails at once instead of waiting. Windows enforces the lock: other handles cannot read or write
// the range until UnlockRange gets the same offset and count.
bool TryLockRange(THandle handle, bool /*readWrite*/, std::int64_t offset, std::int64_t count) {
  OVERLAPPED o = At(offset);
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                    static_cast<DWORD>(count), 0, &o) != 0;
}

void UnlockRange(THandle handle, std::int64_t offset, std::int64_t count) {
  OVERLAPPED o = At(offset);
  UnlockFileEx(handle, 0, static_cast<DWORD>(count), 0, &o);
}

bool TryLockRangeShared(THandle handle, std::int64_t offset, std::int64_t count) {
  OVERLAPPED o = At(offset);
  return LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(count), 0, &o) != 0;
}

// Probes by taking the exclusive lock, which even a shared lock of another handle blocks, and
// gives it back at once.
bool RangeLockedByOthers(THandle handle, std::int64_t offset, std::int64_t count) {
  if (!TryLockRange(handle, true, offset, count)) return true;
  UnlockRange(handle, offset, count);
  return false;
}

TOpenResult CreateUniqueFile(std::string& pattern, bool ownerOnly) {
  (void)ownerOnly;  // a new file inherits the folder's access list
  TOpenResult result;
  const std::string stem = pattern.substr(0, pattern.size() - 6);
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    char suffix[8];
    // The mask keeps the number to six hex digits, as many as were cut from pattern. Within one
    // clock tick, attempt alone moves it on, from 0000FF to 000100 for instance.
    std::snprintf(suffix, sizeof suffix, "%06X",
                  (GetTickCount() * 2654435761u + attempt) & 0xFFFFFF);
    const std::string name = stem + suffix;
    // CREATE_NEW fails on any existing name, a reparse point included.
    const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      pattern = name;
      result.ok = true;
      result.handle = h;
      return result;
    }
    // Only a name already taken is worth another try; a missing folder or denied access would fail
    // the same way each time.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  result.error = SystemErrorText(GetLastError());
  return result;
}

bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists, which is the
  // difference from ReplaceFile.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  error = SystemErrorText(GetLastError());
  return false;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string& error) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  error = SystemErrorText(GetLastError());
  return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

TOpenResult CreateOrTruncateFile(const std::string& path) {
  TOpenResult result;
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    result.error = SystemErrorText(GetLastError());
    return result;
  }
  result.ok = true;
  result.handle = h;
  return result;
}

// A new file takes the rights of its folder, as the database did.
bool CopyAccessRights(THandle, THandle) { return true; }

// NTFS makes a folder's entries durable with the file's own flush.
bool SyncFolderOf(const std::string&) { return true; }

void SleepMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace talcdb::os

#endif  // _WIN32
