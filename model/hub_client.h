// Models from the Hugging Face hub, fetched only when the user asks: what a
// model holds (its licence, the files we need and their sizes) and their
// download into the hub's cache (hub_cache.h), resumable and checked.
//
// A download, file by file:
//   1. A blob already in the cache under the hash the hub reports (fetched
//      by us or by the hub's own tools) is used as it is.
//   2. Otherwise the bytes go to blobs/ETAG.incomplete; bytes already there
//      from a download that stopped are kept and the rest is asked for with
//      an HTTP Range. A connection cut after some progress is resumed the
//      same way, up to three times in one call.
//   3. The whole file must have the size the hub reports and the hash its
//      etag names; otherwise it is deleted and the download refused.
//   4. Only then is it renamed to blobs/ETAG, linked from the snapshot and
//      the branch's ref written (through a temporary file and a rename), so
//      a snapshot never shows a file that is not whole and checked.
//
// Calls block; run them off the user-interface thread. One client may be
// used from one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/hub_cache.h"

namespace model {

struct RemoteFile {
  std::string name;
  uint64_t size = 0;
  std::string etag;  // the hash the file's bytes must have
};

struct ModelListing {
  std::string name;
  std::string revision;
  std::string commit;
  std::string licence;  // "unknown" when the hub names none
  std::vector<RemoteFile> files;

  uint64_t TotalSize() const;
};

// Bytes of a file as they arrive: its name, bytes so far, its size.
// Returning false cancels the download (what arrived is kept for a resume).
using DownloadProgress =
    std::function<bool(const std::string& file, uint64_t done, uint64_t total)>;

class HubClient {
 public:
  explicit HubClient(HubSettings settings);

  // Asks the hub what name holds at revision. Throws ModelError when
  // offline, when the hub cannot be reached, refuses, does not know the
  // model, or the model lacks config.json, model.safetensors or a tokenizer
  // we read.
  ModelListing Describe(const std::string& name, const std::string& revision = "main") const;

  // Fetches into the cache what it lacks of listing and returns the
  // snapshot folder. Throws ModelError when a download fails (the bytes
  // that arrived are kept, and the message says to run it again), is
  // cancelled, or does not match its size or hash (nothing kept).
  std::filesystem::path Download(const ModelListing& listing,
                                 const DownloadProgress& progress) const;

 private:
  void FetchBlob(const std::string& url, const RemoteFile& file, const std::filesystem::path& blob,
                 const DownloadProgress& progress) const;

  HubSettings settings_;
};

// The folder of a model given by the user: a folder of its own files, or a
// hub name already in the cache. Throws ModelError, saying what to do, for
// a name the cache lacks (or holds only in part) or a folder that is not a
// model's.
std::filesystem::path FindModelFolder(const HubSettings& settings, const std::string& model);

}  // namespace model
