/*
 * Gets a password from the first line of a file or, when no file is named, from the controlling
 * terminal with echo switched off. A named file takes precedence and is not confirmed. At the
 * terminal the answer can be asked for twice and must then be the same both times. Both ways strip
 * a trailing carriage return, and failures are raised as TToolError.
 */
#include "tools/talcdb/password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

std::string AskAtTerminal(int tty, const std::string& prompt) {
  (void)!write(tty, prompt.data(), prompt.size());
  termios saved{};
  // When the attributes cannot be read there is nothing to restore later, so the echo is left as
  // it is and the password is still asked for.
  const bool canHide = tcgetattr(tty, &saved) == 0;
  if (canHide) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input not yet read, so keys typed before the echo went off do not
    // become part of the password.
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  std::string line;
  char c;
  while (read(tty, &c, 1) == 1 && c != '\n') line += c;
  // Must run before returning, or the user's terminal would stay without echo. The newline written
  // next stands in for the one that was typed but not echoed.
  if (canHide) tcsetattr(tty, TCSAFLUSH, &saved);
  (void)!write(tty, "\n", 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::string ObtainPassword(const std::string& passwordFile, bool confirm) {
  if (!passwordFile.empty()) {
    std::ifstream in(passwordFile, std::ios::binary);
    if (!in) throw TToolError(fmt::format(kMsgCannotReadPasswordFile, passwordFile));
    // Still used, but a secret others can read is worth a word.
    struct stat st {};
    // Mode 0640 or 0644 brings the warning, 0600 does not. If stat fails, the warning is left out
    // and reading goes on.
    if (stat(passwordFile.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
      std::cerr << "talcdb: warning: the password file '" << passwordFile
                << "' can be read by other users; make it private (chmod 600)\n";
    }
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  // /dev/tty is the controlling terminal, so the question works even when standard input or output
  // is redirected.
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) {
    throw TToolError(kMsgNeedsPassword);
  }
  std::string password = AskAtTerminal(tty, "Password: ");
  // The second question is asked only when confirm is set. The descriptor is a plain int, so it
  // has to be closed by hand before the throw as well.
  if (confirm && AskAtTerminal(tty, "Repeat the password: ") != password) {
    close(tty);
    throw TToolError(kMsgPasswordsDiffer);
  }
  close(tty);
  return password;
}

}  // namespace talcdb::tool
