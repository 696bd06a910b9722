// Raising the engine's errors from the component layer.
//
// EDatabaseError is dataproc's; when the raising code names a component that
// has a name, the message reads "<name>: <message>". EAbort is the silent
// abort: callers end the action without showing anything (a cancelled login).
#pragma once

#include <fmt/format.h>

#include <exception>
#include <string>

#include "dataproc/database_error.h"

namespace talcdb {

class TComponent;

class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// The message with the component's name in front when it has one.
std::string ComponentMessage(const std::string& message, const TComponent* component);

[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);
// The same with the one {} of pattern replaced by argument; the pattern is
// checked when it compiles.
[[noreturn]] void DatabaseErrorFmt(fmt::format_string<const std::string&> pattern,
                                   const std::string& argument,
                                   const TComponent* component = nullptr);

}  // namespace talcdb
