/*
 * Carries out file access, locking and renaming with POSIX calls on plain file descriptors.
 * OpenFile puts a whole-file flock on the descriptor to act as share mode, while the byte-range
 * locks all pass through SetLock and fcntl. Reads and writes name their own offset, so no file
 * position is shared between calls. Failures come back as values, with strerror text where the
 * caller gets an error string, so errno has to be taken before another system call can change it.
 */
#ifndef _WIN32
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // open file description locks
#endif

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "talcdb/format/os_file.h"

namespace talcdb::os {

namespace {

// Locks that belong to the open file, not to the process: two handles of one
// process exclude each other, and closing one handle does not drop the locks
// of another, as with the byte-range locks of other systems.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

bool SetLock(int fd, short type, std::int64_t offset, std::int64_t count) {
  // The braces zero the whole struct, and l_pid must stay 0 because open file description locks
  // are refused with any other value.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(count);
  lock.l_pid = 0;
  int rc;
  do {
    // This command does not wait: a conflicting lock makes it fail at once, so the loop repeats
    // only when a signal interrupted the call.
    rc = fcntl(fd, kSetLock, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link whose target is gone counts as missing, and so does a
  // directory.
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  // Both tests matter: a file of mode 0444 is read-only even for root, whom access would let
  // write, and a file of mode 0644 is read-only for a user who is not its owner.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

TOpenResult OpenFile(const std::string& path, bool readWrite, bool exclusive) {
  TOpenResult result;
  int fd;
  do {
    fd = open(path.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  // Share modes: every opener holds a whole-file flock, shared or exclusive,
  // so an exclusive opener and any other opener refuse each other.
  if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    // close may overwrite errno, so the reason for the refused lock is kept first.
    const int error = errno;
    close(fd);
    result.error = error == EWOULDBLOCK
                       ? "The process cannot access the file because it is being used by "
                         "another process."
                       : std::strerror(error);
    return result;
  }
  result.ok = true;
  result.handle = fd;
  return result;
}

void CloseFile(THandle handle) { close(handle); }

// Returns fewer bytes than asked only at the end of the file: 50 bytes at offset 80 of a 100-byte
// file give 20. A failure after a partial read still returns -1.
std::int64_t ReadAt(THandle handle, void* buffer, std::int64_t count, std::int64_t offset) {
  std::int64_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = pread(handle, p + done, static_cast<size_t>(count - done),
                            static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

std::int64_t WriteAt(THandle handle, const void* buffer, std::int64_t count, std::int64_t offset) {
  std::int64_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = pwrite(handle, p + done, static_cast<size_t>(count - done),
                             static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure here, since a write that makes no progress would otherwise loop
    // forever.
    if (n <= 0) return -1;
    done += n;
  }
  return done;
}

std::int64_t FileSize(THandle handle) {
  struct stat st {};
  return fstat(handle, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool FileStamp(THandle handle, std::int64_t& size, std::int64_t& modified) {
  struct stat st {};
  if (fstat(handle, &st) != 0) return false;
  size = static_cast<std::int64_t>(st.st_size);
  // Nanoseconds since the epoch in one number: 5 s and 20 ns become 5000000020.
  modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool Truncate(THandle handle, std::int64_t size) {
  return ftruncate(handle, static_cast<off_t>(size)) == 0;
}

// fdatasync writes the data and the metadata needed to read it back, such as a new size, but may
// leave out the timestamps.
bool Flush(THandle handle) { return fdatasync(handle) == 0; }

bool TryLockRange(THandle handle, bool readWrite, std::int64_t offset, std::int64_t count) {
  // fcntl grants a write lock only on a descriptor open for writing, so a read-only handle has to
  // ask for the shared kind.
  return SetLock(handle, readWrite ? F_WRLCK : F_RDLCK, offset, count);
}

bool TryLockRangeShared(THandle handle, std::int64_t offset, std::int64_t count) {
  return SetLock(handle, F_RDLCK, offset, count);
}

bool RangeLockedByOthers(THandle handle, std::int64_t offset, std::int64_t count) {
#ifdef F_OFD_GETLK
  constexpr int kGetLock = F_OFD_GETLK;
#else
  constexpr int kGetLock = F_GETLK;
#endif
  struct flock lock {};
  // Asking about a write lock finds shared and exclusive holders alike; the system sets l_type to
  // F_UNLCK when nothing conflicts. Locks of this same handle do not conflict, and a failed call
  // reads as not locked.
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(count);
  lock.l_pid = 0;
  return fcntl(handle, kGetLock, &lock) == 0 && lock.l_type != F_UNLCK;
}

void UnlockRange(THandle handle, std::int64_t offset, std::int64_t count) {
  SetLock(handle, F_UNLCK, offset, count);
}

TOpenResult CreateUniqueFile(std::string& pattern, bool ownerOnly) {
  TOpenResult result;
  // mkstemp opens with O_CREAT | O_EXCL: an existing name, symbolic links
  // included, is never opened; the file starts as 0600.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  if (!ownerOnly) {
    // The umask can be read only by setting it, so it is put back at once. With a umask of 022 the
    // file gets 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
      result.error = std::strerror(errno);
      close(fd);
      unlink(pattern.c_str());
      return result;
    }
  }
  result.ok = true;
  result.handle = fd;
  return result;
}

bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error) {
  // A hard link fails when `to` exists, symbolic link or not; then the
  // temporary name goes.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  // Kept because the access call below sets errno anew, and the text returned at the end must be
  // that of link.
  const int linkError = errno;
  // File systems without hard links: rename, after one more look.
  if ((linkError == EPERM || linkError == EOPNOTSUPP || linkError == EXDEV) &&
      access(to.c_str(), F_OK) != 0 && errno == ENOENT) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
  }
  error = std::strerror(linkError);
  return false;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string& error) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const std::size_t slash = to.rfind('/');
  // Keeping the slash makes "/a.db" give "/" rather than an empty name; a bare file name gives the
  // current folder.
  const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

TOpenResult CreateOrTruncateFile(const std::string& path) {
  TOpenResult result;
  int fd;
  do {
    // O_TRUNC empties an existing file as it opens. Unlike OpenFile, this takes no flock.
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  result.ok = true;
  result.handle = fd;
  return result;
}

bool CopyAccessRights(THandle from, THandle to) {
  struct stat st {};
  // The mask drops the file type bits from st_mode, so 0100640 becomes 0640. Owner and group are
  // not copied.
  return fstat(from, &st) == 0 && fchmod(to, st.st_mode & 07777) == 0;
}

bool SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "x.db" gives ".", "/x.db" gives "/" and "/data/x.db" gives "/data".
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

void SleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace talcdb::os

#endif  // !_WIN32
