// Recovery slots: one file per window, named after its project, and only the
// files of windows that no longer run listed as orphans.
#include "app/recovery_slot.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "app/testing/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<OrphanRecovery>& orphans) {
  std::vector<std::string> names;
  for (const OrphanRecovery& o : orphans) names.push_back(o.path.filename().string());
  return names;
}

TEST(RecoverySlot, LiveSlotsAreNeverOrphansAndEndedOnesAre) {
  testing::TempFolder folder;
  const fs::path state = folder / "state";
  RecoverySlot a, b;
  a.Claim(state);
  b.Claim(state);
  EXPECT_NE(a.Id(), b.Id());
  EXPECT_EQ(fs::status(state).permissions() & fs::perms::all, fs::perms::owner_all);
  a.Write("a");
  b.Write("b");
  EXPECT_TRUE(a.FindOrphans().empty());
  EXPECT_TRUE(RecoverySlot::FindOrphans(state).empty());
  // Files that are not recovery files are no orphans either.
  folder.Write("state/notes.rew", "x");
  folder.Write("state/other-1234.txt", "x");

  const std::string kept = b.Path().filename().string();
  b.Release(false);  // the window ended without closing
  EXPECT_EQ(Names(a.FindOrphans()), std::vector<std::string>{kept});
  const OrphanRecovery orphan = a.FindOrphans().at(0);
  EXPECT_EQ(orphan.name, "untitled");
  RecoverySlot::Discard(orphan);
  EXPECT_FALSE(fs::exists(orphan.path));
  EXPECT_FALSE(fs::exists(state / ("window-" + b.Id() + ".lock")));
  EXPECT_TRUE(a.FindOrphans().empty());

  a.Release(true);  // closed with nothing to recover: file and lock go
  EXPECT_FALSE(fs::exists(state / ("untitled-" + a.Id() + ".rew")));
  EXPECT_FALSE(fs::exists(state / ("window-" + a.Id() + ".lock")));
}

// The lock goes with the process: a window that was killed leaves an
// orphan even though its lock file stays.
TEST(RecoverySlot, AKilledProcessLeavesAnOrphan) {
  testing::TempFolder folder;
  const fs::path state = folder / "state";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecoverySlot slot;
    slot.Claim(state);
    slot.SetProject("/home/w/My story.rew");
    slot.Write("draft");
    _exit(0);  // no destructor: as a crash would end it
  }
  int status = 0;
  waitpid(child, &status, 0);
  const std::vector<OrphanRecovery> orphans = RecoverySlot::FindOrphans(state);
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].name, "My story");
}

TEST(RecoverySlot, ANewProjectNameMovesTheFile) {
  testing::TempFolder folder;
  RecoverySlot slot;
  slot.Claim(folder / "state");
  slot.Write("one");
  const fs::path first = slot.Path();
  slot.SetProject("/tmp/x/story.rew");
  EXPECT_EQ(slot.Path(), folder / "state" / ("story-" + slot.Id() + ".rew"));
  EXPECT_TRUE(fs::exists(first));  // until the next write
  slot.Write("two");
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(slot.Path()));
  slot.Remove();
  EXPECT_FALSE(fs::exists(slot.Path()));
}

}  // namespace
}  // namespace app
