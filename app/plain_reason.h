// The reason of a failure in the plain words a message shows: "no space left
// on device", not "filesystem error: cannot write file: No space left on
// device [/path]". The message around it names the file or folder.
#pragma once

#include <exception>
#include <string>

namespace app {

std::string PlainReason(const std::exception& error);

}  // namespace app
