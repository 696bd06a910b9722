// The Hugging Face hub's cache on disk, shared with the hub's own tools, so
// that a model fetched with huggingface-cli is found here and ours is found
// there:
//   CACHE/models--ORG--NAME/blobs/ETAG             a file's bytes, named by
//                                                  the hash the hub reports
//   CACHE/models--ORG--NAME/blobs/ETAG.incomplete  one being downloaded
//   CACHE/models--ORG--NAME/snapshots/COMMIT/FILE  a link to ../../blobs/ETAG
//   CACHE/models--ORG--NAME/refs/REVISION          the commit of a branch
// CACHE is HF_HUB_CACHE, else HF_HOME/hub, else XDG_CACHE_HOME/huggingface/hub,
// else ~/.cache/huggingface/hub. Nothing here touches the network.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace model {

struct HubSettings {
  std::string endpoint = "https://huggingface.co";  // HF_ENDPOINT, no trailing '/'
  std::filesystem::path cache;
  bool offline = false;        // HF_HUB_OFFLINE: never reach the network
  long download_timeout = 10;  // HF_HUB_DOWNLOAD_TIMEOUT: seconds without a byte
  long etag_timeout = 10;      // HF_HUB_ETAG_TIMEOUT: seconds for a file's metadata
  bool progress = true;        // HF_HUB_DISABLE_PROGRESS_BARS turns it off
};

// The settings the environment gives, with the hub's defaults.
HubSettings HubSettingsFromEnvironment();

// Whether name is a model's name on the hub, "ORG/NAME" (or a bare "NAME"):
// letters, digits, '-', '_' and '.', no part starting with '.' or '-', at
// most 96 characters. Names become folder names, so nothing else is taken.
bool IsModelName(const std::string& name);
// A revision: a branch or tag name of the same characters, or a commit.
bool IsRevision(const std::string& revision);

// Whether text is a hash as the hub names blobs and commits: 40 or 64
// lower-case hex digits. Only such names become blob file names.
bool IsHexHash(const std::string& text);

// CACHE/models--ORG--NAME for a valid name.
std::filesystem::path RepoFolder(const HubSettings& settings, const std::string& name);

// The snapshot folder of name at revision (a branch, a tag or a commit)
// when the cache holds every one of files there, each a readable file (a
// link to a blob that is present); nullopt otherwise.
std::optional<std::filesystem::path> FindCachedSnapshot(const HubSettings& settings,
                                                        const std::string& name,
                                                        const std::string& revision,
                                                        const std::vector<std::string>& files);

}  // namespace model
