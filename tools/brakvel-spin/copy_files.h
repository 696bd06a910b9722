// Reading the article and writing rewritten copies for brakvel-spin.
//
// Copies are written as the workspace's "Save rewritten articles" writes them:
// named prefix + number + ".txt", every line followed by CR LF. A file is
// written to a new temporary name beside it and renamed into place, so a failure
// never leaves a half-written copy under the real name. Failures are IoErrors
// with a one-line message that names the file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace spin_tool {

class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of `path` as they are, or of standard input for "-".
std::string ReadArticle(const std::string& path);

// folder / (prefix + number + ".txt").
std::filesystem::path CopyPath(const std::filesystem::path& folder, const std::string& prefix,
                               int number);

// Writes `bytes` to `path` through a new temporary file beside it (created
// exclusively, removed on failure) and a rename; an existing file is
// replaced.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// The same, but a file that exists at `path` by the time of the rename (one
// made after the folder was checked) is left as it is and the write fails.
void WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace spin_tool
