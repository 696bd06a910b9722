/*
 * Gets a password from a file or from the terminal and hands it on as a TSecret. Both ways end in
 * ReadLine, which moves the bytes from the descriptor into the secret without a buffer in between.
 * ObtainPassword picks the source and applies the rules for a new file.
 */
#include "tools/talcdb/password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

// Reads a line, byte by byte, into the secret; the line end is not kept.
void ReadLine(int fd, dataproc::TSecret& line) {
  // End of file and a read error end the line as '\n' does, so a file without a final line end
  // works.
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line.Append(c);
  // For files with CR LF line ends: "abc\r" becomes "abc".
  if (!line.Empty() && line.View().back() == '\r') {
    dataproc::TSecret cut(line.View().substr(0, line.Size() - 1));
    line = std::move(cut);
  }
  dataproc::WipeMemory(&c, sizeof c);
}

dataproc::TSecret AskAtTerminal(int tty, const std::string& prompt) {
  (void)!write(tty, prompt.data(), prompt.size());
  // If the settings cannot be read, the echo is left alone and nothing is restored later.
  termios saved{};
  const bool canHide = tcgetattr(tty, &saved) == 0;
  if (canHide) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  dataproc::TSecret line;
  ReadLine(tty, line);
  // Restored before the line feed below, which stands in for the Enter that was not echoed.
  if (canHide) tcsetattr(tty, TCSAFLUSH, &saved);
  (void)!write(tty, "\n", 1);
  return line;
}

dataproc::TSecret FromFile(const std::string& passwordFile) {
  const int fd = open(passwordFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TToolError(fmt::format(kMsgCannotReadPasswordFile, passwordFile));
  // Still used, but a secret others can read is worth a word.
  struct stat st {};
  // Only regular files are judged; the mode of a pipe says nothing here.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    std::cerr << "talcdb: warning: the password file '" << passwordFile
              << "' can be read by other users; make it private (chmod 600)\n";
  }
  dataproc::TSecret line;
  ReadLine(fd, line);
  close(fd);
  return line;
}

}  // namespace

dataproc::TSecret ObtainPassword(const std::string& passwordFile, TPasswordUse use,
                                 const char* prompt) {
  dataproc::TSecret password;
  if (!passwordFile.empty()) {
    password = FromFile(passwordFile);
  } else {
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) throw TToolError(kMsgNeedsPassword);
    password = AskAtTerminal(tty, prompt);
    if (use == TPasswordUse::kNewFile && !password.Empty() &&
        !(AskAtTerminal(tty, "Repeat the password: ") == password)) {
      close(tty);
      throw TToolError(kMsgPasswordsDiffer);
    }
    close(tty);
  }
  // Covers both sources; when opening an existing file an empty password is passed on.
  if (use == TPasswordUse::kNewFile && password.Empty()) throw TToolError(kMsgEmptyNewPassword);
  return password;
}

}  // namespace talcdb::tool
