/*
 * Holds the registered login, timer, error and warning hooks in function-local statics, built at
 * first use, so registration works even during static initialisation. Each setter swaps its slot
 * and hands back the old value. TTimer reads the scheduler slot only in Restart and keeps that
 * pointer, so a later registration does not move a running timer.
 */
#include "talcdb/dataset/platform.h"

#include <cstdio>
#include <utility>

namespace talcdb {

namespace {
TLoginHandler& LoginHandler() {
  static TLoginHandler handler;
  return handler;
}
TTimerScheduler*& Scheduler() {
  static TTimerScheduler* scheduler = nullptr;
  return scheduler;
}
TErrorHandler& ErrorHandler() {
  static TErrorHandler handler;
  return handler;
}
}  // namespace

TLoginHandler SetLoginHandler(TLoginHandler handler) {
  return std::exchange(LoginHandler(), std::move(handler));
}

bool ShowLoginDialog(const std::string& databaseName, dataproc::TSecret& password) {
  const TLoginHandler& handler = LoginHandler();
  // Without a handler, password is left untouched.
  if (!handler) return false;
  return handler(databaseName, password);
}

TTimerScheduler* SetTimerScheduler(TTimerScheduler* scheduler) {
  return std::exchange(Scheduler(), scheduler);
}

TTimerScheduler* TimerScheduler() { return Scheduler(); }

TTimer::~TTimer() {
  if (id_ >= 0 && scheduler_ != nullptr) scheduler_->Stop(id_);
}

void TTimer::SetEnabled(bool on) {
  // An unchanged value returns early, so enabling twice does not begin the interval again.
  if (on == enabled_) return;
  enabled_ = on;
  Restart();
}

void TTimer::SetInterval(std::int32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void TTimer::Restart() {
  // Stops on the scheduler that issued id_, which may no longer be the registered one.
  if (id_ >= 0 && scheduler_ != nullptr) scheduler_->Stop(id_);
  id_ = -1;
  scheduler_ = nullptr;
  // With interval 0 the timer stays enabled but idle; a later SetInterval(500) starts it.
  if (!enabled_ || interval_ <= 0) return;
  scheduler_ = TimerScheduler();
  if (scheduler_ != nullptr)
    id_ = scheduler_->Start(interval_, [this] {
      // OnTimer is looked up at each tick, so it may be assigned after the start.
      if (OnTimer) OnTimer();
    });
}

TErrorHandler SetApplicationErrorHandler(TErrorHandler handler) {
  return std::exchange(ErrorHandler(), std::move(handler));
}

namespace {

TWarningHandler& WarningHandler() {
  static TWarningHandler handler;
  return handler;
}

}  // namespace

TWarningHandler SetWarningHandler(TWarningHandler handler) {
  return std::exchange(WarningHandler(), std::move(handler));
}

void Warn(const std::string& message) {
  if (WarningHandler())
    WarningHandler()(message);
  else
    std::fprintf(stderr, "warning: %s\n", message.c_str());
}

void HandleApplicationError(const std::exception& error) {
  if (ErrorHandler())
    ErrorHandler()(error);
  else
    std::fprintf(stderr, "%s\n", error.what());
}

}  // namespace talcdb
