// EDatabaseError: the error the database engine raises for everything that
// goes wrong at the level of data sets, files and their data processing.
//
// It carries the message text only. Code that names a component with a name
// builds the message as "<component name>: <message>" before raising.
#pragma once

#include <stdexcept>

namespace dataproc {

// What the engine reports when nothing more precise can be said.
inline constexpr char kMsgGeneralError[] = "General error";

class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dataproc
