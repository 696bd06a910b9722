// TToolError: a fault in what the user gave the tool (a missing file, a bad
// schema line, a value that does not fit). The tool prints its message and
// exits with status 1; errors of the engine are reported the same way.
// TUsageError: a command line the tool cannot read (an unknown command or
// option, a missing or extra argument); status 2, as brakvel-spin gives.
// The tool's texts are in messages.h.
#pragma once

#include <stdexcept>

namespace talcdb::tool {

class TToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TUsageError : public TToolError {
 public:
  using TToolError::TToolError;
};

}  // namespace talcdb::tool
