// The hashes the Hugging Face hub names its files by: SHA-256 of the bytes
// for files kept in large-file storage, and git's blob hash (SHA-1 of
// "blob SIZE\0" and the bytes) for the others. Lower-case hex; empty when
// the file cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace model {

std::string Sha256OfFile(const std::filesystem::path& path);
std::string GitBlobHashOfFile(const std::filesystem::path& path);

// Whether the file at path has the content etag names (64 hex digits:
// SHA-256, 40: git's blob hash). False for any other etag.
bool MatchesEtag(const std::filesystem::path& path, const std::string& etag);

}  // namespace model
