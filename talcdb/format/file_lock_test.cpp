// The byte-range lock on byte 1: retries, time-out, waiting without limit,
// and exclusion between processes and between openers of one process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/test_files.h"

namespace talcdb {
namespace {

using testing::DatabaseErrorOf;

// The file object under test takes its retry count and wait from this owner, so a case can set a
// short or unlimited wait. Each test declares it before the file objects that point to it, so it
// is destroyed after them.
class TLockSettings : public TTalcDBFileIOOwner {
 public:
  TLockSettings(std::int32_t retries, std::int32_t wait) : retries_(retries), wait_(wait) {}
  std::int32_t LockRetryCount() const override { return retries_; }
  std::int32_t LockWaitTime() const override { return wait_; }

 private:
  std::int32_t retries_, wait_;
};

// A child process that holds the lock of a database until told to let go.
class TLockHolder {
 public:
  explicit TLockHolder(const std::string& path) {
    int toChild[2], toParent[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(toParent), 0);
    pid_ = fork();
    if (pid_ == 0) {
      // The child opens the database itself after the fork, so its lock belongs to a process of
      // its own.
      char c = 0;
      TTalcDBFileIO io;
      io.Open(path, mtDisk, false, false);
      io.Lock();
      (void)!write(toParent[1], "L", 1);
      (void)!read(toChild[0], &c, 1);
      io.Unlock();
      // _exit skips the static destructors and buffered output that the fork copied from the test
      // program, which would otherwise run twice.
      _exit(0);
    }
    close(toChild[0]);
    // With the parent's write end closed, a child that dies before locking makes the read below
    // return 0 and fail the check instead of hanging.
    close(toParent[1]);
    release_ = toChild[1];
    char c = 0;
    EXPECT_EQ(read(toParent[0], &c, 1), 1);  // the child holds the lock now
    close(toParent[0]);
  }
  ~TLockHolder() { Release(); }
  void Release() {
    // Makes a second call harmless: a test may release early, and the destructor calls this again.
    if (pid_ <= 0) return;
    (void)!write(release_, "R", 1);
    close(release_);
    int status = 0;
    // Waiting for the exit means the lock is already free when Release returns.
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int release_ = -1;
};

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("lock.tdb");
    CreateDatabaseFile(path_, testing::SmallDesign());
  }
  testing::TScratchDir dir_;
  std::string path_;
};

TEST_F(FileLockTest, GivesUpAfterTheRetriesOfTheSettings) {
  TLockHolder holder(path_);
  const struct { std::int32_t retries, wait; } cases[] = {{3, 7}, {1, 2}};
  for (const auto& c : cases) {
    TLockSettings settings(c.retries, c.wait);
    TTalcDBFileIO io(&settings);
    io.Open(path_, mtDisk, false, false);
    std::vector<int> sleeps;
    io.SetSleep([&](int ms) { sleeps.push_back(ms); });
    EXPECT_EQ(DatabaseErrorOf([&] { io.Lock(); }), "Wait for unlock time out");
    // The sleep callback records waits instead of sleeping. Retries 3 and wait 7 must give 7, 7,
    // 7: one sleep per retry, then the error.
    EXPECT_EQ(sleeps, std::vector<int>(c.retries, c.wait));
  }
}

TEST_F(FileLockTest, RetryCountZeroWaitsUntilTheHolderLetsGo) {
  TLockHolder holder(path_);
  TLockSettings settings(0, 1);
  TTalcDBFileIO io(&settings);
  io.Open(path_, mtDisk, false, false);
  int sleeps = 0;
  io.SetSleep([&](int) {
    // Release returns after the child has unlocked, so the try following sleep 50 succeeds and the
    // count stops at exactly 50.
    if (++sleeps == 50) holder.Release();
  });
  io.Lock();
  EXPECT_EQ(sleeps, 50);
  io.Unlock();
}

// Writers that take the lock in turn and commit, as many importers do, are
// a queue that moves: each commit starts the count of retries again, and
// only a holder that stops committing times the waiter out, after the
// retries (or a queue that never lets it in, after ten times as many).
TEST_F(FileLockTest, RetriesCountOnlyWhileNobodyCommits) {
  const struct {
    int commits;
    std::size_t sleeps;
  } cases[] = {{0, 3}, {10, 13}, {1000, 30}};
  for (const auto& c : cases) {
    TLockSettings holderSettings(0, 0), waiterSettings(3, 1);
    TTalcDBFileIO holder(&holderSettings), waiter(&waiterSettings);
    holder.Open(path_, mtDisk, false, false);
    waiter.Open(path_, mtDisk, false, false);
    holder.Lock();
    std::size_t sleeps = 0;
    waiter.SetSleep([&](int) {
      // Between two attempts of the waiter the holder commits a write and
      // takes the lock again at once.
      if (static_cast<int>(++sleeps) > c.commits) return;
      std::uint8_t byte = 0;
      holder.ReadAt(&byte, layout::kOptionsOffset, 1);
      holder.WriteAt(&byte, layout::kOptionsOffset, 1);
      holder.Unlock();
      holder.Lock();
    });
    EXPECT_EQ(DatabaseErrorOf([&] { waiter.Lock(); }), "Wait for unlock time out") << c.commits;
    EXPECT_EQ(sleeps, c.sleeps) << c.commits;
    holder.Unlock();
    EXPECT_EQ(DatabaseErrorOf([&] { waiter.Lock(); }), "");
    waiter.Unlock();
  }
}

TEST_F(FileLockTest, OpenersInOneProcessExcludeEachOther) {
  TLockSettings settings(2, 0);
  TTalcDBFileIO first(&settings), second(&settings);
  first.Open(path_, mtDisk, false, false);
  second.Open(path_, mtDisk, false, false);
  first.Lock();
  first.Lock();  // an operation inside another keeps the one lock
  first.Unlock();
  // Two locks and one unlock leave first with one level held, so second must still time out.
  EXPECT_EQ(DatabaseErrorOf([&] { second.Lock(); }), "Wait for unlock time out");
  {
    // Classic POSIX record locks vanish when a process closes any descriptor of the file; this
    // block proves that the lock used here survives that.
    TTalcDBFileIO third(&settings);  // opening and closing another handle keeps the lock
    third.Open(path_, mtDisk, false, false);
  }
  EXPECT_EQ(DatabaseErrorOf([&] { second.Lock(); }), "Wait for unlock time out");
  first.Unlock();
  EXPECT_EQ(DatabaseErrorOf([&] { second.Lock(); }), "");
  EXPECT_EQ(DatabaseErrorOf([&] { first.Lock(); }), "Wait for unlock time out");
  second.Close();  // closing releases
  EXPECT_EQ(DatabaseErrorOf([&] { first.Lock(); }), "");
}

TEST_F(FileLockTest, ReadOnlyOpenersShareTheLockButExcludeWriters) {
  TLockSettings settings(1, 0);
  TTalcDBFileIO reader1(&settings), reader2(&settings), writer(&settings);
  reader1.Open(path_, mtDisk, true, false);
  reader2.Open(path_, mtDisk, true, false);
  writer.Open(path_, mtDisk, false, false);
  reader1.Lock();
  EXPECT_EQ(DatabaseErrorOf([&] { reader2.Lock(); }), "");
  EXPECT_EQ(DatabaseErrorOf([&] { writer.Lock(); }), "Wait for unlock time out");
  reader1.Unlock();
  reader2.Unlock();
  // The writer gets the lock only once both readers have let go, and then shuts readers out in
  // turn.
  EXPECT_EQ(DatabaseErrorOf([&] { writer.Lock(); }), "");
  EXPECT_EQ(DatabaseErrorOf([&] { reader1.Lock(); }), "Wait for unlock time out");
}

}  // namespace
}  // namespace talcdb
