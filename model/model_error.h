// The one exception of the context model: a model folder, file, download or
// input it cannot use. The message says which file and what is wrong with it,
// ready to show the user as it stands.
#pragma once

#include <stdexcept>
#include <string>

namespace model {

class ModelError : public std::runtime_error {
 public:
  explicit ModelError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace model
