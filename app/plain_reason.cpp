#include "app/plain_reason.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace app {

std::string PlainReason(const std::exception& error) {
  std::string reason;
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    reason = system->code().message();
  } else {
    reason = error.what();
  }
  // A sentence's middle: "No such file" reads "no such file".
  if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) &&
      std::islower(static_cast<unsigned char>(reason[1])))
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

}  // namespace app
