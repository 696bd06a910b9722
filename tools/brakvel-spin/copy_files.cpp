/*
 * Reads whole inputs into memory and replaces files in one step, so that a reader finds the old
 * bytes or the new ones, not a mix. New bytes go to a temporary file in the target's own folder,
 * because a rename cannot cross file systems. Once that file exists, each failure removes it
 * before throwing, and the message names the real target.
 */
#include "tools/brakvel-spin/copy_files.h"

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

void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  // A name of its own beside the copy, created exclusively: an existing
  // file or symbolic link there is never opened, so nothing planted is
  // overwritten.
  std::string temporary = path.string() + ".XXXXXX.part";
  // 5 is the length of ".part", the ending mkstemps keeps behind the six X it replaces.
  const int fd = mkstemps(temporary.data(), 5);
  if (fd < 0) throw IoError(fmt::format(kMsgCannotWrite, Quoted(path), std::strerror(errno)));
  // Takes the error as a value, because close and unlink may change errno before the message is
  // built.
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
    // A write of 0 bytes sets no errno, so EIO stands for it; going on would loop without
    // progress.
    if (n <= 0) fail(n < 0 ? errno : EIO);
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // close can report a late write error, so it is checked before the rename. fail is not used from
  // here on, as it would close fd again.
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    throw IoError(fmt::format(kMsgCannotWrite, Quoted(path), std::strerror(error)));
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    throw IoError(fmt::format(kMsgCannotWrite, Quoted(path), std::strerror(error)));
  }
}

}  // namespace spin_tool
