// ScopeGuard: runs an action when the scope that holds it ends.
//
// It puts back a temporary state: enter the state, make a guard whose action
// restores the old one, and every way out of the scope (a return, an
// exception) restores it. Dismiss() disarms the guard: one dismissed as the
// last step of the work undoes the work only when that work failed.
//
// When the scope is left by an exception, an exception from the action is
// dropped, so that the first failure is the one reported (an exception cannot
// leave a destructor during unwinding); on a normal exit it propagates.
// Every layer uses it, so it lives in the lowest one.
#pragma once

#include <exception>
#include <utility>

namespace dataproc {

template <class Action>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Action action)
      : action_(std::move(action)), exceptions_(std::uncaught_exceptions()) {}
  ~ScopeGuard() noexcept(false) {
    if (!armed_) return;
    if (std::uncaught_exceptions() == exceptions_) {
      action_();
      return;
    }
    try {
      action_();
    } catch (...) {
      // The exception that unwinds this scope is the one reported.
    }
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

  // The action will not run.
  void Dismiss() { armed_ = false; }

 private:
  Action action_;
  int exceptions_;
  bool armed_ = true;
};

}  // namespace dataproc
