// talcdb: makes and inspects TalcDB database files. See arguments.h; the
// exit status is that of exit_status.h.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "talcdb/dataset/platform.h"
#include "tools/talcdb/arguments.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/exit_status.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace {

// Standard output as a command left it: every byte written, or the reason
// why not (a full disk, a closed pipe).
bool OutputWritten(int& error) {
  errno = 0;
  std::cout.flush();  // flushes stdout too
  const bool flushed = std::fflush(stdout) == 0 && std::cout.good() && std::ferror(stdout) == 0;
  if (!flushed && error == 0) error = errno;
  return flushed;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace talcdb::tool;
  int status = kExitError;
  int error = 0;
  talcdb::SetWarningHandler(
      [](const std::string& message) { std::cerr << "talcdb: warning: " << message << "\n"; });
  try {
    // A failed write stops the command at once instead of going on unseen.
    std::cout.exceptions(std::ios::badbit);
    status = RunCommand(ParseArguments(argc, argv), std::cout);
  } catch (const std::ios_base::failure&) {
    error = errno;  // of the write that failed
    status = kExitError;
  } catch (const TUsageError& e) {
    std::cerr << "talcdb: " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cout.exceptions(std::ios::goodbit);
    std::cout.flush();
    std::cerr << "talcdb: " << e.what() << "\n";
    return kExitError;
  }
  std::cout.exceptions(std::ios::goodbit);
  if (!OutputWritten(error)) {
    std::cerr << "talcdb: " << kMsgCannotWriteOutput
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return kExitError;
  }
  return status;
}
