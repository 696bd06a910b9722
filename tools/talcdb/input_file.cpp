/*
 * Collects the input piece by piece until read returns 0, so a pipe, whose length is unknown
 * beforehand, works like a file.
 */
#include "tools/talcdb/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

std::string ReadInput(const std::string& path, const std::string& failure) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TToolError(failure);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // A signal interrupted the read before it got any byte; text is still complete so far.
    if (n < 0 && errno == EINTR) continue;
    // Comes before the error check so that the throw leaks no descriptor.
    if (!standardInput) close(fd);
    if (n < 0) throw TToolError(failure);  // a folder, a failing disk
    return text;
  }
}

}  // namespace talcdb::tool
