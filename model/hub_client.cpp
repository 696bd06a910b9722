/*
 * Asks the Hugging Face hub what a model holds, downloads its files into the shared cache, and
 * finds models already there. Describe reads the model's card and probes each wanted file for size
 * and hash; the listing it returns is the input of Download, which hands blobs the cache lacks to
 * FetchBlob and links them into the snapshot. The libcurl callbacks work on a Headers, string or
 * BlobWrite on the caller's stack, which must outlive curl_easy_perform. FindModelFolder works
 * from the disk alone and shares the list of tokenizer files with Describe.
 */
#include "model/hub_client.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "brakvel/version.h"
#include "model/file_hash.h"
#include "model/model_error.h"

namespace model {
namespace {

namespace fs = std::filesystem;

// Counts the first attempt too, so FetchBlob resumes a cut download at most twice in one call.
constexpr int kAttempts = 3;
// The tokenizer files we read, in the order we prefer them.
const std::vector<std::string> kTokenizerFiles = {"vocab.txt", "sentencepiece.bpe.model"};

// libcurl's global setup must come before any handle is made. The function-local static runs the
// lambda once per process, even when two threads arrive together.
void InitCurl() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

using Curl = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// Sets what all requests share; callers add the rest. libcurl copies string options, so url may be
// a temporary.
Curl NewCurl(const std::string& url) {
  InitCurl();
  Curl curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw ModelError("cannot start a download (libcurl)");
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  static const std::string agent = std::string("brakvel-rewriter/") + brakvel::kVersion;
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https,http");
  // Without this libcurl may use signals for timeouts, which is unsound in a program with several
  // threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  return curl;
}

// The headers of every response of a request, redirects included, each
// response's names in lower case.
struct Headers {
  std::vector<std::map<std::string, std::string>> responses;

  // Takes the earliest response that has the header: X-Linked-* values stand on the hub's
  // redirect, so the last response, from the storage host, would lack them.
  std::string First(const std::string& name) const {
    for (const auto& response : responses) {
      const auto it = response.find(name);
      if (it != response.end()) return it->second;
    }
    return {};
  }
  // Takes the final response only, since the ETag and Content-Length of a redirect describe the
  // redirect and not the file.
  std::string Last(const std::string& name) const {
    if (responses.empty()) return {};
    const auto it = responses.back().find(name);
    return it == responses.back().end() ? std::string() : it->second;
  }
};

// Called once per header line. The line `ETag: "ab"` is stored under etag with its quotes, which
// CleanEtag removes later. Returning anything but the byte count would make libcurl abort the
// transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<Headers*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A status line opens the map of a new response; without one first, header lines have nowhere to
  // go and are dropped.
  if (line.starts_with("HTTP/")) {
    headers->responses.emplace_back();
  } else if (const size_t colon = line.find(':');
             colon != std::string::npos && !headers->responses.empty()) {
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    headers->responses.back()[name] = value;
  }
  return size * count;
}

size_t OnText(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Reduces an ETag to the bare hash: W/"abc" loses its weak mark, then its quotes, and becomes abc.
// The length test keeps a lone quote from counting as both ends.
std::string CleanEtag(std::string etag) {
  if (etag.starts_with("W/")) etag.erase(0, 2);
  if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"') {
    etag = etag.substr(1, etag.size() - 2);
  }
  return etag;
}

std::string Unreachable(const std::string& endpoint, CURLcode code) {
  return fmt::format(
      "cannot reach {} ({}): without network, models already downloaded and model folders "
      "still work",
      endpoint, curl_easy_strerror(code));
}

// Writes beside the target and renames over it, so a reader finds the old text or the new but not
// half of one. The inner block closes the stream before the rename.
void WriteFileAtomically(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw ModelError(fmt::format("{}: cannot write", temporary.string()));
  }
  fs::rename(temporary, path);
}

// State of one request, shared by OnBlobBytes and OnBlobProgress. It owns nothing: FetchBlob
// closes the file and holds what the pointers refer to.
struct BlobWrite {
  CURL* curl = nullptr;
  std::FILE* file = nullptr;
  uint64_t offset = 0;  // bytes kept in the file when this request began
  bool started = false;
  const DownloadProgress* progress = nullptr;
  const RemoteFile* remote = nullptr;
};

// Appends body bytes to the partial file. The status is looked at on the first chunk, when the
// headers are in: 206 means the Range was honoured and the kept bytes stand, 200 that the whole
// file is coming. FetchBlob opens the file in append mode, so after the truncation writes land at
// byte 0 without a seek.
size_t OnBlobBytes(char* data, size_t size, size_t count, void* user) {
  auto* write = static_cast<BlobWrite*>(user);
  if (!write->started) {
    write->started = true;
    long status = 0;
    curl_easy_getinfo(write->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status == 200 && write->offset > 0) {
      // A server that ignores the Range sends the file from its start: what
      // was kept goes, and the whole file comes again.
      if (std::fflush(write->file) != 0 || ::ftruncate(::fileno(write->file), 0) != 0) return 0;
      write->offset = 0;
    }
  }
  // fwrite counts items, hence the product. On a full disk the result is short, and libcurl ends
  // the transfer with a write error.
  return std::fwrite(data, size, count, write->file) * size;
}

// Adds the bytes kept from before to those of this request: 777 kept and 4300 new are reported as
// 5077. Returning 1 ends the transfer with CURLE_ABORTED_BY_CALLBACK, which FetchBlob reports as
// cancelled. An empty progress function is skipped, as calling it would throw.
int OnBlobProgress(void* user, curl_off_t /*total*/, curl_off_t now, curl_off_t /*up_total*/,
                   curl_off_t /*up_now*/) {
  auto* write = static_cast<BlobWrite*>(user);
  if (*write->progress &&
      !(*write->progress)(write->remote->name, write->offset + static_cast<uint64_t>(now),
                          write->remote->size)) {
    return 1;
  }
  return 0;
}

// A missing file counts as 0 bytes, so a caller that must tell it from an empty one needs a second
// test.
uint64_t SizeOf(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

uint64_t ModelListing::TotalSize() const {
  uint64_t total = 0;
  for (const RemoteFile& file : files) total += file.size;
  return total;
}

HubClient::HubClient(HubSettings settings) : settings_(std::move(settings)) {}

// Name and revision go into the URLs unescaped, so both are checked before anything else, and
// offline mode stops the call before the first request.
ModelListing HubClient::Describe(const std::string& name, const std::string& revision) const {
  if (!IsModelName(name)) throw ModelError(fmt::format("\"{}\" is not a model's name", name));
  if (!IsRevision(revision)) throw ModelError(fmt::format("\"{}\" is not a revision", revision));
  if (settings_.offline) {
    throw ModelError(fmt::format("{}: not downloaded, and HF_HUB_OFFLINE forbids it", name));
  }
  ModelListing listing;
  listing.name = name;
  listing.revision = revision;
  listing.licence = "unknown";

  // The model's card: its files and licence.
  std::string body;
  Headers headers;
  Curl curl =
      NewCurl(fmt::format("{}/api/models/{}/revision/{}", settings_.endpoint, name, revision));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, OnText);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, settings_.etag_timeout);
  // With the default of 10 seconds, connecting may take 10 and the whole request 20.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, settings_.etag_timeout * 2);
  const CURLcode code = curl_easy_perform(curl.get());
  if (code != CURLE_OK) throw ModelError(Unreachable(settings_.endpoint, code));
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status == 401 || status == 403) {
    throw ModelError(fmt::format("{}: the hub refuses access (a gated or private model)", name));
  }
  if (status == 404) {
    throw ModelError(fmt::format("{}: no such model on {}", name, settings_.endpoint));
  }
  if (status != 200) {
    throw ModelError(fmt::format("{}: the hub answered HTTP {}", name, status));
  }
  // Exceptions are turned off here: broken JSON gives a discarded value, which is no object, so
  // present stays empty and the model is refused below for lacking config.json.
  const nlohmann::json card = nlohmann::json::parse(body, nullptr, false);
  std::vector<std::string> present;
  if (card.is_object()) {
    if (card.contains("siblings") && card["siblings"].is_array()) {
      for (const auto& sibling : card["siblings"]) {
        if (sibling.is_object() && sibling.contains("rfilename") &&
            sibling["rfilename"].is_string()) {
          present.push_back(sibling["rfilename"].get<std::string>());
        }
      }
    }
    // A licence string in the card's data wins. Otherwise the tag license:apache-2.0 loses its
    // 8-character prefix; of several such tags the last one stands.
    if (card.contains("cardData") && card["cardData"].is_object() &&
        card["cardData"].contains("license") && card["cardData"]["license"].is_string()) {
      listing.licence = card["cardData"]["license"].get<std::string>();
    } else if (card.contains("tags") && card["tags"].is_array()) {
      for (const auto& tag : card["tags"]) {
        if (tag.is_string() && tag.get<std::string>().starts_with("license:")) {
          listing.licence = tag.get<std::string>().substr(8);
        }
      }
    }
  }
  const auto has = [&](const std::string& file) {
    return std::find(present.begin(), present.end(), file) != present.end();
  };
  std::vector<std::string> wanted;
  for (const char* required : {"config.json", "model.safetensors"}) {
    if (!has(required)) {
      throw ModelError(fmt::format("{}: the model has no {}, which we need", name, required));
    }
    wanted.emplace_back(required);
  }
  const auto tokenizer = std::find_if(kTokenizerFiles.begin(), kTokenizerFiles.end(), has);
  if (tokenizer == kTokenizerFiles.end()) {
    throw ModelError(fmt::format(
        "{}: the model has neither vocab.txt nor sentencepiece.bpe.model, the tokenizers we "
        "read",
        name));
  }
  wanted.push_back(*tokenizer);
  if (has("tokenizer_config.json")) wanted.emplace_back("tokenizer_config.json");

  // Each file's size and hash, as the hub reports them: a file in large-file
  // storage answers with a redirect whose X-Linked-* headers hold them.
  for (const std::string& file : wanted) {
    Headers head;
    Curl probe =
        NewCurl(fmt::format("{}/{}/resolve/{}/{}", settings_.endpoint, name, revision, file));
    // Makes this a HEAD request: only headers travel, even for weights of many gigabytes.
    curl_easy_setopt(probe.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(probe.get(), CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(probe.get(), CURLOPT_HEADERDATA, &head);
    curl_easy_setopt(probe.get(), CURLOPT_CONNECTTIMEOUT, settings_.etag_timeout);
    curl_easy_setopt(probe.get(), CURLOPT_TIMEOUT, settings_.etag_timeout * 2);
    const CURLcode probed = curl_easy_perform(probe.get());
    if (probed != CURLE_OK) throw ModelError(Unreachable(settings_.endpoint, probed));
    long file_status = 0;
    curl_easy_getinfo(probe.get(), CURLINFO_RESPONSE_CODE, &file_status);
    if (file_status != 200) {
      throw ModelError(fmt::format("{}: {} answered HTTP {}", name, file, file_status));
    }
    RemoteFile remote;
    remote.name = file;
    remote.etag = CleanEtag(head.First("x-linked-etag"));
    if (remote.etag.empty()) remote.etag = CleanEtag(head.Last("etag"));
    std::string size = head.First("x-linked-size");
    if (size.empty()) size = head.Last("content-length");
    const std::string commit = head.First("x-repo-commit");
    // The etag becomes a file name and the size is parsed, so both must have the exact form;
    // std::stoull alone would read 12abc as 12.
    if (!IsHexHash(remote.etag) || size.empty() ||
        size.find_first_not_of("0123456789") != std::string::npos) {
      throw ModelError(
          fmt::format("{}: the hub reports no usable size and hash for {}, so it cannot be checked",
                      name, file));
    }
    remote.size = std::stoull(size);
    // IsHexHash takes 64 digits as well, but a commit has 40. The first file that names one
    // decides, and the card's sha is used only if none does.
    if (listing.commit.empty() && commit.size() == 40 && IsHexHash(commit)) listing.commit = commit;
    listing.files.push_back(remote);
  }
  if (listing.commit.empty() && card.is_object() && card.contains("sha") &&
      card["sha"].is_string() && IsHexHash(card["sha"].get<std::string>()) &&
      card["sha"].get<std::string>().size() == 40) {
    listing.commit = card["sha"].get<std::string>();
  }
  if (listing.commit.empty()) {
    throw ModelError(fmt::format("{}: the hub names no commit for revision {}", name, revision));
  }
  return listing;
}

// Brings one blob to its final name. Each pass measures the partial file, asks for what is
// missing, then checks size and hash. A partial file that already has the full size skips the
// request and goes straight to the checks.
void HubClient::FetchBlob(const std::string& url, const RemoteFile& file, const fs::path& blob,
                          const DownloadProgress& progress) const {
  const fs::path partial = blob.string() + ".incomplete";
  std::string failure;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::error_code error;
    uint64_t have = SizeOf(partial);
    if (have > file.size) {
      fs::remove(partial, error);
      have = 0;
    }
    if (have < file.size) {
      BlobWrite write;
      write.file = std::fopen(partial.c_str(), "ab");
      if (write.file == nullptr) {
        throw ModelError(fmt::format("{}: cannot write", partial.string()));
      }
      Curl curl = NewCurl(url);
      write.curl = curl.get();
      write.offset = have;
      write.progress = &progress;
      write.remote = &file;
      const std::string range = fmt::format("{}-", have);
      if (have > 0) curl_easy_setopt(curl.get(), CURLOPT_RANGE, range.c_str());
      // Turns HTTP errors of 400 and above into a failed transfer, so an error page is not
      // appended to the blob.
      curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
      curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, OnBlobBytes);
      curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &write);
      curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, OnBlobProgress);
      curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &write);
      curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, settings_.download_timeout);
      // Gives up after download_timeout seconds below one byte per second. There is no limit on
      // the whole transfer, which may rightly take hours.
      curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, settings_.download_timeout);
      const CURLcode code = curl_easy_perform(curl.get());
      // Closing flushes the buffered bytes, so the sizes measured below are those on disk.
      const bool closed = std::fclose(write.file) == 0;
      if (code == CURLE_ABORTED_BY_CALLBACK) {
        throw ModelError(
            fmt::format("the download of {} was cancelled at {} of {} bytes; it resumes from there",
                        file.name, SizeOf(partial), file.size));
      }
      if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
          code == CURLE_COULDNT_RESOLVE_PROXY) {
        throw ModelError(Unreachable(settings_.endpoint, code));
      }
      if (code != CURLE_OK || !closed) {
        failure = curl_easy_strerror(code);
        // Only a download that made progress is tried again at once.
        if (SizeOf(partial) > have) continue;
        break;
      }
    }
    if (SizeOf(partial) != file.size) {
      failure = fmt::format("{} bytes arrived", SizeOf(partial));
      if (SizeOf(partial) > file.size) fs::remove(partial, error);
      continue;
    }
    // Hashes the whole file, bytes kept from earlier runs included. A mismatch cannot be cured by
    // resuming, so the file goes and no further attempt is made.
    if (!MatchesEtag(partial, file.etag)) {
      fs::remove(partial, error);
      throw ModelError(fmt::format(
          "the download of {} does not have the hash the hub reports ({}); it was discarded",
          file.name, file.etag));
    }
    fs::rename(partial, blob);
    return;
  }
  throw ModelError(
      fmt::format("the download of {} stopped at {} of {} bytes ({}); run it again to resume",
                  file.name, SizeOf(partial), file.size, failure));
}

fs::path HubClient::Download(const ModelListing& listing, const DownloadProgress& progress) const {
  // A listing is a plain struct anyone can fill in, and its name and commit become folder names,
  // so they are checked again here.
  if (!IsModelName(listing.name) || !IsHexHash(listing.commit) || listing.commit.size() != 40) {
    throw ModelError(fmt::format("\"{}\" is not a model's name", listing.name));
  }
  const fs::path repo = RepoFolder(settings_, listing.name);
  fs::path snapshot = repo / "snapshots" / listing.commit;
  std::error_code error;
  fs::create_directories(repo / "blobs", error);
  fs::create_directories(snapshot, error);
  if (error) throw ModelError(fmt::format("{}: cannot write ({})", repo.string(), error.message()));
  for (const RemoteFile& file : listing.files) {
    if (!IsHexHash(file.etag)) {
      throw ModelError(fmt::format("{}: no usable hash for {}", listing.name, file.name));
    }
    const fs::path blob = repo / "blobs" / file.etag;
    // SizeOf gives 0 for a missing blob, which would match a listed size of 0; the regular-file
    // test tells the two apart.
    if (SizeOf(blob) != file.size || !fs::is_regular_file(blob, error)) {
      // Asks by commit and not by revision, so a branch that moved since Describe still gives the
      // files that were listed.
      FetchBlob(fmt::format("{}/{}/resolve/{}/{}", settings_.endpoint, listing.name, listing.commit,
                            file.name),
                file, blob, progress);
    } else if (progress) {
      progress(file.name, file.size, file.size);
    }
    const fs::path link = snapshot / file.name;
    // create_symlink fails on an existing name, so an old link goes first. The target is relative,
    // two levels up from snapshots/COMMIT, and holds when the cache folder is moved.
    fs::remove(link, error);
    fs::create_symlink(fs::path("..") / ".." / "blobs" / file.etag, link, error);
    if (error) {
      throw ModelError(fmt::format("{}: cannot link ({})", link.string(), error.message()));
    }
  }
  // Written after all files are linked, so the branch does not point to this commit before its
  // snapshot is complete. A commit used as the revision needs no ref.
  if (listing.revision != listing.commit) {
    WriteFileAtomically(repo / "refs" / listing.revision, listing.commit);
  }
  return snapshot;
}

fs::path FindModelFolder(const HubSettings& settings, const std::string& model) {
  std::error_code error;
  // A local folder wins over a hub model of the same name.
  if (fs::is_directory(model, error)) {
    if (!fs::exists(fs::path(model) / "config.json", error)) {
      throw ModelError(fmt::format("{}: not a model folder (it has no config.json)", model));
    }
    return model;
  }
  if (!IsModelName(model)) {
    throw ModelError(fmt::format("{}: neither a model folder nor a model's name", model));
  }
  // A snapshot needs just one of the tokenizer files, so each is tried in order of preference with
  // the two required files.
  for (const std::string& tokenizer : kTokenizerFiles) {
    const auto found = FindCachedSnapshot(settings, model, "main",
                                          {"config.json", "model.safetensors", tokenizer});
    if (found) return *found;
  }
  bool partial = false;
  // With the error code passed in, a missing blobs folder gives an empty loop instead of an
  // exception, and the model counts as not downloaded.
  for (const auto& entry : fs::directory_iterator(RepoFolder(settings, model) / "blobs", error)) {
    if (entry.path().extension() == ".incomplete") partial = true;
  }
  if (partial) {
    throw ModelError(fmt::format(
        "{} is only partly downloaded; download it again to finish (what arrived is kept)", model));
  }
  throw ModelError(
      fmt::format("{} is not downloaded yet: brakvel-model fetch {} downloads it after showing "
                  "its licence and size",
                  model, model));
}

}  // namespace model
