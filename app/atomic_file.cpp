/*
 * Reads a file whole, and replaces one by filling a temporary neighbour and renaming it over the
 * target. Until the rename the target is untouched, and each failure after the temporary file
 * exists removes it before throwing. All errors leave through one helper that wraps an errno value
 * with the target's path.
 */
#include "app/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const char* what, const fs::path& path, int err) {
  throw fs::filesystem_error(what, path, std::error_code(err, std::generic_category()));
}

// The permissions a new file gets from a plain create: mkstemp makes its
// file private, which a saved project or copy should not be.
mode_t NewFileMode() {
  // umask can't be read without setting it, so it is put back at once. A mask of 022 gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open file", path, errno ? errno : EIO);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail("cannot read file", path, EIO);
  return bytes;
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  // The error_code form doesn't throw for a missing target, which is simply created.
  fs::file_status status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) Fail("cannot write file", path, EISDIR);
    // rename needs write permission on the folder, not the file, so it would replace a read-only
    // target without this check.
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
      Fail("cannot write file", path, EACCES);
  }

  // The same folder means the same file system, which rename requires. mkstemp writes the final
  // name into this string.
  std::string temp = path.string() + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) Fail("cannot create file", path, errno);

  auto abandon = [&](const char* what, int err) {
    close(fd);
    unlink(temp.c_str());
    Fail(what, path, err);
  };
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    // An interrupted write is retried; a short one advances data and continues with the rest.
    if (written < 0) {
      if (errno == EINTR) continue;
      abandon("cannot write file", errno);
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // The bytes are flushed before the rename, so the new name can't point at unwritten data after a
  // crash.
  if (fchmod(fd, NewFileMode()) != 0 || fsync(fd) != 0) abandon("cannot write file", errno);
  // abandon would close the descriptor a second time, so this failure cleans up by itself.
  if (close(fd) != 0) {
    int err = errno;
    unlink(temp.c_str());
    Fail("cannot write file", path, err);
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(temp.c_str());
    Fail("cannot replace file", path, err);
  }
}

}  // namespace app
