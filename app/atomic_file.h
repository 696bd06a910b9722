// Whole-file reads and writes for the workspace's own files.
//
// A file that must not half-happen (a project, the automatic save, a
// rewritten copy) is written to a temporary file beside its target and then
// renamed over it, so a crash or a full disk leaves either the old file or
// the new one, never a torn mix. Errors are std::filesystem::filesystem_error
// (or std::system_error) and leave the target as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Reads the whole file; throws when it cannot be opened or read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Replaces path with bytes through a temporary file in the same folder and
// a rename. Refuses (throws) when path is an existing file without write
// permission, as a plain write would.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace app
