// The folder that brakvel-spin --out writes its copies into: made when it is
// missing, and checked for earlier copies before anything is written, so that
// a run either writes all its copies or none (unless a file cannot be
// written half-way). Failures are IoErrors that name the folder or the file.
#pragma once

#include <filesystem>
#include <string>

namespace spin_tool {

// Makes `folder` (and the folders above it) when it does not exist yet.
void PrepareOutputFolder(const std::filesystem::path& folder);

// Raises an IoError naming the first of the copies 1..count (named as
// CopyPath names them) that already exists in `folder`.
void RefuseExistingCopies(const std::filesystem::path& folder, const std::string& prefix,
                          int count);

}  // namespace spin_tool
