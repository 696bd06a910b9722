/*
 * Readies the target folder and looks for name clashes before a copy is written.
 * PrepareOutputFolder runs first; RefuseExistingCopies is skipped under --force.
 */
#include "tools/brakvel-spin/output_folder.h"

#include <system_error>

#include "tools/brakvel-spin/copy_files.h"
#include "tools/brakvel-spin/messages.h"

namespace spin_tool {

void PrepareOutputFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return;
  // symlink_status does not follow links, so a dangling link is reported as not a folder instead
  // of being handed to create_directories.
  if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
    throw IoError(fmt::format(kMsgNotAFolder, folder.string()));
  }
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw IoError(fmt::format(kMsgCannotMakeFolder, folder.string(), error.message()));
  }
}

void RefuseExistingCopies(const std::filesystem::path& folder, const std::string& prefix,
                          int count) {
  for (int i = 1; i <= count; ++i) {
    const std::filesystem::path path = CopyPath(folder, prefix, i);
    std::error_code error;
    // A dangling link with a copy's name counts as existing too.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
      throw IoError(fmt::format(kMsgCopyExists, path.string()));
    }
  }
}

}  // namespace spin_tool
