// Reading a file the tool is given (a TSV file to import, a word list), or
// standard input when it is named "-", as other command-line programs take
// it. A file that opens but cannot be read to its end (a folder, a failing
// disk) is an error, never an empty or a short input.
#pragma once

#include <string>

namespace talcdb::tool {

// All bytes of the file, or of standard input for "-". Raises TToolError
// with the message failure when it cannot be opened or read to its end.
std::string ReadInput(const std::string& path, const std::string& failure);

}  // namespace talcdb::tool
