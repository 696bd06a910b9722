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
// CopyPath names them) that already exists in `folder`. The folder is listed
// once, so the cost follows the folder's entries, not the count (a folder
// that cannot be listed has each name looked up instead).
void RefuseExistingCopies(const std::filesystem::path& folder, const std::string& prefix,
                          int count);

// The number that `name` gives to a copy with `prefix` (prefix + a number
// from 1 without leading zeros + ".txt"), or 0 when it names no copy.
int CopyNumber(const std::string& name, const std::string& prefix);

}  // namespace spin_tool
