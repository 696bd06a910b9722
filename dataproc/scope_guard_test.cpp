#include "dataproc/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace dataproc {
namespace {

// Leaves a scope holding a guard, by a return or by an exception, with the
// guard dismissed or not; says how often the action ran.
int RunsOfAction(bool fail, bool dismiss) {
  int runs = 0;
  try {
    ScopeGuard guard([&] { ++runs; });
    if (dismiss) guard.Dismiss();
    if (fail) throw std::runtime_error("work failed");
  } catch (const std::runtime_error&) {
  }
  return runs;
}

TEST(ScopeGuard, RunsOnEveryExitUnlessDismissed) {
  struct Case {
    bool fail, dismiss;
    int runs;
  };
  for (const Case& c :
       {Case{false, false, 1}, Case{true, false, 1}, Case{false, true, 0}, Case{true, true, 0}})
    EXPECT_EQ(RunsOfAction(c.fail, c.dismiss), c.runs) << c.fail << c.dismiss;
}

TEST(ScopeGuard, DismissedAtTheEndUndoesOnlyFailedWork) {
  std::string state = "old";
  const auto change = [&](bool fail) {
    const std::string saved = state;
    state = "new";
    ScopeGuard undo([&] { state = saved; });
    if (fail) throw std::runtime_error("work failed");
    undo.Dismiss();
  };
  EXPECT_THROW(change(true), std::runtime_error);
  EXPECT_EQ(state, "old");
  change(false);
  EXPECT_EQ(state, "new");
}

TEST(ScopeGuard, FirstFailureIsReported) {
  // The action's own failure while unwinding is dropped...
  try {
    ScopeGuard guard([] { throw std::logic_error("restore failed"); });
    throw std::runtime_error("work failed");
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "work failed");
  }
  // ... and on a normal exit it is the failure.
  try {
    ScopeGuard guard([] { throw std::logic_error("restore failed"); });
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "restore failed");
    return;
  }
  ADD_FAILURE() << "the action's exception was lost";
}

}  // namespace
}  // namespace dataproc
