// TToolError: a fault in what the user gave the tool (a missing file, a bad
// schema line, a value that does not fit). The tool prints its message and
// exits with status 1; errors of the engine are reported the same way. The
// tool's texts are in messages.h.
#pragma once

#include <stdexcept>

namespace talcdb::tool {

class TToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace talcdb::tool
