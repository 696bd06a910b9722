#include "tools/brakvel-spin/copy_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "tools/brakvel-spin/messages.h"

namespace spin_tool {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

std::string ReadArticle(const std::string& path) {
  const bool fromStdin = path == "-";
  const std::string name = fromStdin ? "standard input" : Quoted(path);
  // Owns only a file opened here; standard input is borrowed and stays open.
  File owned;
  std::FILE* file = stdin;
  if (!fromStdin) {
    owned.reset(std::fopen(path.c_str(), "rb"));
    if (!owned) throw IoError(fmt::format(kMsgCannotRead, name, std::strerror(errno)));
    file = owned.get();
  }
  std::string text;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  // fread returns 0 at the end and on an error alike, and ferror tells them apart. A folder can
  // open and then fail here.
  if (std::ferror(file)) throw IoError(fmt::format(kMsgCannotRead, name, std::strerror(errno)));
  return text;
}

std::filesystem::path CopyPath(const std::filesystem::path& folder, const std::string& prefix,
                               int number) {
  return folder / (prefix + std::to_string(number) + ".txt");
}

namespace {

// Moves `temporary` to `path`, replacing a file there or not; 0 or an errno.
int MoveIntoPlace(const std::string& temporary, const std::filesystem::path& path, bool replace) {
  if (replace) return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without a rename that never replaces: a new link fails on an existing name.
  if (link(temporary.c_str(), path.c_str()) != 0) return errno;
  unlink(temporary.c_str());
  return 0;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes, bool replace) {
  // A name of its own beside the copy, created exclusively: an existing
  // file or symbolic link there is never opened, so nothing planted is
  // overwritten.
  std::string temporary = path.string() + ".XXXXXX.part";
  const int fd = mkstemps(temporary.data(), 5);
  if (fd < 0) throw IoError(fmt::format(kMsgCannotWrite, Quoted(path), std::strerror(errno)));
  auto fail = [&](int error) {
    close(fd);
    unlink(temporary.c_str());
    throw IoError(fmt::format(kMsgCannotWrite, Quoted(path), std::strerror(error)));
  };
  // mkstemps makes the file private; a copy gets a plain new file's rights.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) fail(errno);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : EIO);
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    throw IoError(fmt::format(kMsgCannotWrite, Quoted(path), std::strerror(error)));
  }
  if (const int error = MoveIntoPlace(temporary, path, replace); error != 0) {
    unlink(temporary.c_str());
    if (error == EEXIST) throw IoError(fmt::format(kMsgCopyAppeared, path.string()));
    throw IoError(fmt::format(kMsgCannotWrite, Quoted(path), std::strerror(error)));
  }
}

}  // namespace

void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  WriteFile(path, bytes, true);
}

void WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  WriteFile(path, bytes, false);
}

}  // namespace spin_tool
