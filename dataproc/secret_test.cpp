#include "dataproc/secret.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>

namespace dataproc {
namespace {

rlimit CoreLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_CORE, &limit);
  return limit;
}

TEST(Secret, HoldsCopiesAndComparesItsBytes) {
  TSecret secret("pass word");
  EXPECT_EQ(secret.View(), "pass word");
  TSecret copy = secret.Clone();
  EXPECT_TRUE(copy == secret);
  copy.Append('!');
  EXPECT_EQ(copy.View(), "pass word!");
  EXPECT_FALSE(copy == secret);
  TSecret moved = std::move(copy);
  EXPECT_EQ(moved.View(), "pass word!");
  EXPECT_TRUE(copy.Empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  moved.Clear();
  EXPECT_TRUE(moved.Empty());
  std::string grown;
  for (int i = 0; i < 300; ++i) {
    moved.Append(static_cast<char>('a' + i % 26));
    grown += static_cast<char>('a' + i % 26);
  }
  EXPECT_EQ(moved.View(), grown);
}

// Core dumps stay off exactly while some secret holds bytes, however the
// secrets come and go, and come back as they were.
TEST(Secret, CoreDumpsAreOffWhileASecretLives) {
  ASSERT_EQ(LiveSecrets(), 0);
  const rlimit before = CoreLimit();
  const int dumpableBefore = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
  {
    TSecret empty;
    EXPECT_EQ(LiveSecrets(), 0);
    TSecret first("one");
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    EXPECT_EQ(CoreLimit().rlim_cur, 0u);
    {
      TSecret second("two");
      EXPECT_EQ(LiveSecrets(), 2);
    }
    EXPECT_EQ(LiveSecrets(), 1);
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    TSecret taken = std::move(first);
    EXPECT_EQ(LiveSecrets(), 1);
  }
  EXPECT_EQ(LiveSecrets(), 0);
  EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpableBefore);
  EXPECT_EQ(CoreLimit().rlim_cur, before.rlim_cur);
}

// A process that crashes while it holds a password leaves no core dump,
// even when its core limit allowed one before.
TEST(Secret, ACrashWhileAPasswordIsHeldDumpsNoCore) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit unlimited = CoreLimit();
    unlimited.rlim_cur = unlimited.rlim_max;
    setrlimit(RLIMIT_CORE, &unlimited);
    if (chdir("/tmp") != 0) _exit(3);
    TSecret password("correct horse battery staple");
    signal(SIGABRT, SIG_DFL);
    kill(getpid(), SIGABRT);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_FALSE(WCOREDUMP(status));
}

}  // namespace
}  // namespace dataproc
