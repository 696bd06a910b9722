// What the engine asks of the program it runs in: a way to ask the user for
// a database password, timers, and a place to report errors and warnings.
//
// The engine never shows a window. The program registers a login handler
// (the Qt program its "Database Login" dialog, the command-line tools a
// terminal prompt); without one a login counts as cancelled. Timers run
// through a scheduler the program supplies; without one a timer simply
// never fires. Registrations are process-wide and made on the thread that
// uses the engine.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "dataproc/secret.h"

namespace talcdb {

// Asks for the password of the database databaseName; false means cancelled.
// The password goes straight into locked memory (dataproc/secret.h).
using TLoginHandler =
    std::function<bool(const std::string& databaseName, dataproc::TSecret& password)>;

// The previous handler is returned so that a caller can put it back.
TLoginHandler SetLoginHandler(TLoginHandler handler);
// Runs the registered handler; false (cancelled) when there is none.
bool ShowLoginDialog(const std::string& databaseName, dataproc::TSecret& password);

class TTimerScheduler {
 public:
  virtual ~TTimerScheduler() = default;
  // Calls tick every intervalMs milliseconds until Stop; returns an id.
  virtual int Start(std::int32_t intervalMs, std::function<void()> tick) = 0;
  virtual void Stop(int id) = 0;
};

// The scheduler is borrowed and must outlive every timer started on it.
TTimerScheduler* SetTimerScheduler(TTimerScheduler* scheduler);
TTimerScheduler* TimerScheduler();

// TTimer: an interval timer on the registered scheduler; created disabled.
class TTimer {
 public:
  TTimer() = default;
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  std::int32_t Interval() const { return interval_; }
  void SetInterval(std::int32_t ms);
  std::function<void()> OnTimer;

 private:
  void Restart();

  bool enabled_ = false;
  std::int32_t interval_ = 1000;
  int id_ = -1;
  TTimerScheduler* scheduler_ = nullptr;
};

// The application's handler of errors that a component reports rather than
// raises (by default the message goes to standard error).
using TErrorHandler = std::function<void(const std::exception&)>;
TErrorHandler SetApplicationErrorHandler(TErrorHandler handler);
void HandleApplicationError(const std::exception& error);

// Where warnings go that need no answer, such as a file whose encryption
// does not protect it; by default "warning: <message>" on standard error.
using TWarningHandler = std::function<void(const std::string& message)>;
TWarningHandler SetWarningHandler(TWarningHandler handler);
void Warn(const std::string& message);

}  // namespace talcdb
