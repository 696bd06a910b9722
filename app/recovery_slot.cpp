/*
 * Keeps one window's recovery file in a folder that several windows share, and tells live windows
 * from gone ones by a lock. Claim() picks a random id and holds an flock on that id's lock file
 * through lock_fd_ until Release(); before it, Write() and Adopt() do nothing. The id ends the
 * recovery file's name and also names the lock file, which ties the two together. A recovery file
 * whose lock nobody holds is an orphan: FindOrphans() lists these, Adopt() makes one from another
 * file and Discard() deletes one.
 */
#include "app/recovery_slot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "app/atomic_file.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// FindOrphans() compares against this length too, so changing it would make it skip recovery files
// named with the old one.
constexpr int kIdDigits = 8;

fs::path LockPath(const fs::path& folder, const std::string& id) {
  return folder / ("window-" + id + ".lock");
}

std::string FreshId() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < kIdDigits; ++i) id += kDigits[generator() % 16];
  return id;
}

// Whether a window holds the lock of `id` in `folder` now.
bool LockHeld(const fs::path& folder, const std::string& id) {
  const int fd = open(LockPath(folder, id).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;  // no lock file: its window is gone
  // flock belongs to the open file, not the process, so this separate open() also conflicts with a
  // lock held by another window of the same process.
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // frees the lock if this call took it
  return held;
}

}  // namespace

RecoverySlot::~RecoverySlot() { Release(false); }

void RecoverySlot::Claim(const fs::path& folder) {
  // A slot claimed before gives up its old id but keeps a recovery file already written, which
  // becomes an orphan.
  Release(false);
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  for (;;) {
    std::string id = FreshId();
    const fs::path lock = LockPath(folder, id);
    // O_EXCL makes creating the file the test for a free id, so two windows that draw the same id
    // cannot both get it.
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // another window's id
      throw fs::filesystem_error("cannot create file", lock,
                                 std::error_code(errno, std::generic_category()));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Saved first, as close() may change errno.
      const int err = errno;
      close(fd);
      throw fs::filesystem_error("cannot lock file", lock,
                                 std::error_code(err, std::generic_category()));
    }
    const std::string pid = std::to_string(getpid()) + "\n";  // for people looking
    (void)!write(fd, pid.data(), pid.size());
    // Set only once the lock is held, so a failure above leaves the slot unclaimed.
    folder_ = folder;
    id_ = std::move(id);
    lock_fd_ = fd;
    return;
  }
}

fs::path RecoverySlot::Path() const {
  if (!Claimed()) return {};
  return folder_ / (name_ + "-" + id_ + kExtension);
}

// Changes just the name; the file on disk keeps its old one until the next Write().
void RecoverySlot::SetProject(const fs::path& project) {
  std::string name = project.empty() ? std::string(kUntitled) : project.stem().string();
  if (name.empty()) name = kUntitled;
  name_ = std::move(name);
}

void RecoverySlot::Write(std::string_view bytes) {
  if (!Claimed()) return;
  const fs::path path = Path();
  WriteFileAtomically(path, bytes);
  // After a change of name the new file is written before the old one goes, so a crash in between
  // leaves two copies rather than none.
  if (!written_.empty() && written_ != path) {
    std::error_code ignored;
    fs::remove(written_, ignored);
  }
  written_ = path;
}

void RecoverySlot::Remove() {
  if (written_.empty()) return;
  std::error_code ignored;
  fs::remove(written_, ignored);
  written_.clear();
}

void RecoverySlot::Release(bool remove_file) {
  if (!Claimed()) return;
  // Done while the lock is still held; with the lock freed first, another window could list the
  // file as an orphan just before it vanishes.
  if (remove_file) Remove();
  std::error_code ignored;
  // The lock file goes with the recovery file; a kept file keeps its lock
  // file, now free, which marks it an orphan.
  if (written_.empty()) fs::remove(LockPath(folder_, id_), ignored);
  close(lock_fd_);
  lock_fd_ = -1;
  written_.clear();
}

std::vector<OrphanRecovery> RecoverySlot::FindOrphans() const {
  if (!Claimed()) return {};
  return FindOrphans(folder_, id_);
}

std::vector<OrphanRecovery> RecoverySlot::FindOrphans(const fs::path& folder,
                                                      const std::string& own_id) {
  std::vector<OrphanRecovery> orphans;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    std::error_code file_ec;
    if (path.extension() != kExtension || !entry.is_regular_file(file_ec)) continue;
    const std::string stem = path.stem().string();
    // The id contains no dash, so the last one splits the name: "my-essay-0a1b2c3d" gives
    // "my-essay" and "0a1b2c3d".
    const std::size_t dash = stem.rfind('-');
    if (dash == std::string::npos || dash == 0) continue;
    const std::string id = stem.substr(dash + 1);
    if (id.size() != kIdDigits || id == own_id || LockHeld(folder, id)) continue;
    const fs::file_time_type written = entry.last_write_time(file_ec);
    // The file may have vanished since it was listed.
    if (file_ec) continue;
    orphans.push_back({path, stem.substr(0, dash), written});
  }
  std::sort(orphans.begin(), orphans.end(),
            [](const OrphanRecovery& a, const OrphanRecovery& b) { return a.written < b.written; });
  return orphans;
}

void RecoverySlot::Adopt(const fs::path& file) const {
  if (!Claimed()) return;
  const std::string bytes = ReadWholeFile(file);
  // Carried over to the copy, so that FindOrphans(), which sorts oldest first, places it by its
  // real age.
  const fs::file_time_type written = fs::last_write_time(file);
  for (;;) {
    const std::string id = FreshId();
    // A lock file of its own, free: the adopted file is an orphan.
    const fs::path lock = LockPath(folder_, id);
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw fs::filesystem_error("cannot create file", lock,
                                 std::error_code(errno, std::generic_category()));
    }
    close(fd);
    const fs::path adopted = folder_ / (std::string(kUntitled) + "-" + id + kExtension);
    try {
      WriteFileAtomically(adopted, bytes);
      fs::last_write_time(adopted, written);
      // The source goes last: if any step here fails, the copy and its lock file are removed and
      // the exception passes on.
      fs::remove(file);
    } catch (...) {
      std::error_code ignored;
      fs::remove(adopted, ignored);
      fs::remove(lock, ignored);
      throw;
    }
    return;
  }
}

void RecoverySlot::Discard(const OrphanRecovery& orphan) {
  std::error_code ignored;
  fs::remove(orphan.path, ignored);
  const std::string stem = orphan.path.stem().string();
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string::npos) return;
  const fs::path folder = orphan.path.parent_path();
  const std::string id = stem.substr(dash + 1);
  // Another recovery file of the same window keeps the lock file.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
    const std::string other = entry.path().stem().string();
    // The size check comes first because the subtraction in compare() would wrap round for a name
    // shorter than the id.
    if (entry.path().extension() == kExtension && other.size() > id.size() &&
        other.compare(other.size() - id.size(), id.size(), id) == 0)
      return;
  }
  fs::remove(LockPath(folder, id), ignored);
}

}  // namespace app
