// RecoverySlot: one window's recovery file, the automatic save of the article
// it is writing, in the user's state folder.
//
// Every window claims a slot of its own when it starts, so two windows never
// write the same file and a window never takes another's draft for its own:
//   1. A slot has a unique id; its lock file "window-ID.lock" is created
//      with O_EXCL and stays locked (flock) while the slot lives. The lock
//      goes with the process, so a crashed window leaves its lock free.
//   2. Its recovery file is "NAME-ID.rew": NAME is the project's file name
//      without its extension, or "untitled". A new name writes the new file
//      before the old one goes.
//   3. A recovery file whose id's lock is free (or missing) belongs to no
//      running window: FindOrphans lists those, oldest first, for the next
//      window to offer back. A slot never lists its own file.
// Writes go through a temporary file and a rename: a failed write leaves the
// previous recovery file whole.
//
// Not thread-safe; a slot belongs to its window's thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A recovery file left by a window that no longer runs.
struct OrphanRecovery {
  std::filesystem::path path;
  std::string name;  // the project's name, "untitled" for none
  std::filesystem::file_time_type written;
};

class RecoverySlot {
 public:
  static constexpr const char* kUntitled = "untitled";
  static constexpr const char* kExtension = ".rew";

  RecoverySlot() = default;
  ~RecoverySlot();
  RecoverySlot(const RecoverySlot&) = delete;
  RecoverySlot& operator=(const RecoverySlot&) = delete;

  // Creates `folder` when missing and takes a fresh id there; throws
  // std::filesystem::filesystem_error when the folder cannot be used.
  void Claim(const std::filesystem::path& folder);
  bool Claimed() const { return lock_fd_ >= 0; }
  const std::string& Id() const { return id_; }
  // Where the next Write goes.
  std::filesystem::path Path() const;
  // The project's path (empty for none) names the file from the next Write.
  void SetProject(const std::filesystem::path& project);

  // Replaces the recovery file with bytes, through a temporary file; throws
  // and keeps the previous file when the write fails.
  void Write(std::string_view bytes);
  // Deletes the recovery file (nothing to recover: the article was saved, or
  // the writer let it go).
  void Remove();
  // Deletes the file and frees the lock; the slot is unclaimed afterwards.
  void Release(bool remove_file);
  bool Written() const { return !written_.empty(); }

  // Recovery files in `folder` of windows that no longer run, oldest first.
  std::vector<OrphanRecovery> FindOrphans() const;
  static std::vector<OrphanRecovery> FindOrphans(const std::filesystem::path& folder,
                                                 const std::string& own_id = {});
  // Deletes an orphan and its lock file.
  static void Discard(const OrphanRecovery& orphan);
  // Moves a recovery file of another folder (an earlier version's draft)
  // into this slot's folder as an untitled orphan, keeping its time, so it is
  // offered like any other. Throws and keeps `file` where it is when it cannot
  // be copied or removed.
  void Adopt(const std::filesystem::path& file) const;

 private:
  std::filesystem::path folder_;
  std::string id_;
  std::string name_ = kUntitled;
  std::filesystem::path written_;  // the file last written, empty for none
  int lock_fd_ = -1;
};

}  // namespace app
