/*
 * Reads the hub's environment variables into settings, checks model names and revisions, and looks
 * up a snapshot in the cache's folder layout. FindCachedSnapshot joins these steps: it validates
 * both names before they become parts of a path, resolves a branch or tag to a commit through the
 * refs folder, and accepts the snapshot when the requested files are there. It only reads the
 * disk.
 */
#include "model/hub_cache.h"

#include <cstdlib>
#include <fstream>

namespace model {
namespace {

// An unset variable and an empty one both come back empty, so callers treat them alike.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool EnvTrue(const char* name) {
  const std::string value = Env(name);
  return value == "1" || value == "ON" || value == "YES" || value == "TRUE" || value == "on" ||
         value == "yes" || value == "true";
}

// Fractions are rounded up, since the result is in whole seconds: 0.5 gives 1 and 2.5 gives 3.
// Text that does not start with a number, zero and negative values give the fallback.
long EnvSeconds(const char* name, long fallback) {
  const std::string value = Env(name);
  if (value.empty()) return fallback;
  char* end = nullptr;
  const double seconds = std::strtod(value.c_str(), &end);
  if (end == value.c_str() || seconds <= 0) return fallback;
  // A day is as long as any download waits for a byte.
  return seconds > 86400 ? 86400 : static_cast<long>(seconds + 0.999);
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

// [A-Za-z0-9_][A-Za-z0-9._-]*, without "..".
bool IsPart(const std::string& part) {
  // With these first characters and ".." refused, and no slash among the name characters, a part
  // stays a single path component that cannot climb out of its folder.
  if (part.empty() || part.front() == '.' || part.front() == '-') return false;
  for (const char c : part) {
    if (!IsNameCharacter(c)) return false;
  }
  return part.find("..") == std::string::npos;
}

}  // namespace

bool IsHexHash(const std::string& text) {
  if (text.size() != 40 && text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

namespace {

// IsHexHash also accepts 64 digits, so the length is checked again here.
bool IsCommit(const std::string& revision) { return revision.size() == 40 && IsHexHash(revision); }

}  // namespace

HubSettings HubSettingsFromEnvironment() {
  HubSettings settings;
  // A value of slashes alone ends up empty and leaves the default endpoint in place.
  std::string endpoint = Env("HF_ENDPOINT");
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  if (!endpoint.empty()) settings.endpoint = endpoint;
  // The first variable set wins, from the most specific to the most general. HF_HUB_CACHE names
  // the cache folder itself, while the others name a parent that gets its subfolders added.
  if (!Env("HF_HUB_CACHE").empty()) {
    settings.cache = Env("HF_HUB_CACHE");
  } else if (!Env("HF_HOME").empty()) {
    settings.cache = std::filesystem::path(Env("HF_HOME")) / "hub";
  } else if (!Env("XDG_CACHE_HOME").empty()) {
    settings.cache = std::filesystem::path(Env("XDG_CACHE_HOME")) / "huggingface" / "hub";
  } else {
    settings.cache = std::filesystem::path(Env("HOME")) / ".cache" / "huggingface" / "hub";
  }
  settings.offline = EnvTrue("HF_HUB_OFFLINE");
  settings.download_timeout = EnvSeconds("HF_HUB_DOWNLOAD_TIMEOUT", settings.download_timeout);
  settings.etag_timeout = EnvSeconds("HF_HUB_ETAG_TIMEOUT", settings.etag_timeout);
  settings.progress = !EnvTrue("HF_HUB_DISABLE_PROGRESS_BARS");
  return settings;
}

bool IsModelName(const std::string& name) {
  if (name.empty() || name.size() > 96) return false;
  const size_t slash = name.find('/');
  if (slash == std::string::npos) return IsPart(name);
  // Only the first slash splits the name: "a/b/c" leaves "b/c" as the second part, which IsPart
  // refuses.
  return IsPart(name.substr(0, slash)) && IsPart(name.substr(slash + 1));
}

bool IsRevision(const std::string& revision) { return IsPart(revision) && revision.size() <= 96; }

std::filesystem::path RepoFolder(const HubSettings& settings, const std::string& name) {
  std::string folder = "models--" + name;
  // The prefix holds no slash, so the one found is the name's own: "org/name" becomes
  // "models--org--name".
  const size_t slash = folder.find('/');
  if (slash != std::string::npos) folder.replace(slash, 1, "--");
  return settings.cache / folder;
}

std::optional<std::filesystem::path> FindCachedSnapshot(const HubSettings& settings,
                                                        const std::string& name,
                                                        const std::string& revision,
                                                        const std::vector<std::string>& files) {
  if (!IsModelName(name) || !IsRevision(revision)) return std::nullopt;
  const std::filesystem::path repo = RepoFolder(settings, name);
  std::string commit = revision;
  if (!IsCommit(revision)) {
    std::ifstream ref(repo / "refs" / revision);
    // Reading with >> skips the line break around the hash. Anything but a full commit is refused,
    // so the file's content cannot lead to another path.
    if (!(ref >> commit) || !IsCommit(commit)) return std::nullopt;
  }
  const std::filesystem::path snapshot = repo / "snapshots" / commit;
  for (const std::string& file : files) {
    // With an error code a failed lookup returns false instead of throwing, and one absent file
    // rejects the whole snapshot.
    std::error_code error;
    // is_regular_file follows the link, so a link to a missing blob fails.
    if (!std::filesystem::is_regular_file(snapshot / file, error)) return std::nullopt;
  }
  return snapshot;
}

}  // namespace model
