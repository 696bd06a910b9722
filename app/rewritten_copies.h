// Rewritten copies as numbered text files, and the save panel's count box.
//
// Each copy goes to folder + path delimiter + name + number + ".txt" as plain
// UTF-8 text (no byte-order mark) with every line ended by CR LF. A folder that already
// ends in a delimiter (a root such as "/") gives a doubled delimiter, which
// the file system accepts. Existing files are replaced without asking, each
// through a temporary file and a rename.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace app {

// Raised for a count that is not a number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// folder + delimiter + name + number + ".txt".
std::string CopyFilePath(const std::string& folder, const std::string& name, int number);

// The file content of one copy: every line (split at CR LF, CR or LF)
// followed by CR LF; an empty copy gives an empty file.
std::string CopyFileText(const std::string& copy);

// The count box's number: optional blanks, an optional sign, decimal
// digits. Throws EConvertError "'<text>' is not a valid integer value".
int ParseCount(const std::string& text);

// Writes copies 1 .. count, each the result of one call of next_copy (an
// independent rewrite). Throws at the first file that cannot be written; the
// files written before it stay. A count below 1 writes nothing.
void WriteCopies(const std::string& folder, const std::string& name, int count,
                 const std::function<std::string()>& next_copy);

}  // namespace app
