// TTalcSession and TTalcSessionList: named groups of database components
// and the process-wide registry of them.
//
// Datasets reach their database through the session their SessionName
// names ("" = the default session, named "Default", created with the list
// on first use). OpenDatabase finds the database component of a name or
// creates a temporary one, connects it and counts the open; CloseDatabase
// gives it back and frees a temporary database at its last close unless
// KeepConnections was on when it was made. A session owns its temporary
// databases. The lock settings are read by file locking.
//
// Concurrency: one re-entrant session lock serves the process; it is held
// while a session starts or stops, while an automatic session number is
// taken or returned, and across OpenDatabase. The list has its own lock for
// adding, finding and removing sessions.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dataproc/secret.h"
#include "talcdb/dataset/component.h"

namespace talcdb {

class TTalcDatabase;
class DatabaseBoundDataSet;
class RecordBufferDataSet;

class TTalcSession : public TComponent {
 public:
  explicit TTalcSession(TComponent* owner = nullptr);
  ~TTalcSession() override;

  bool Active() const { return active_; }
  void SetActive(bool value);
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(const std::string& name);
  bool AutoSessionName() const { return autoSessionName_; }
  void SetAutoSessionName(bool value);
  bool KeepConnections() const { return keepConnections_; }
  void SetKeepConnections(bool on) { keepConnections_ = on; }
  bool SQLHourGlass() const { return sqlHourGlass_; }
  void SetSQLHourGlass(bool on) { sqlHourGlass_ = on; }
  std::int32_t LockRetryCount() const { return lockRetryCount_; }
  void SetLockRetryCount(std::int32_t value) { lockRetryCount_ = value < 0 ? 0 : value; }
  std::int32_t LockWaitTime() const { return lockWaitTime_; }
  void SetLockWaitTime(std::int32_t value) { lockWaitTime_ = value < 0 ? 0 : value; }
  std::function<void(TTalcSession&)> OnStartup;

  void SetName(const std::string& name) override;

  // Passwords tried first when an encrypted database is opened.
  // Held in locked memory (dataproc/secret.h).
  std::vector<dataproc::TSecret>& Passwords() { return passwords_; }
  void AddPassword(std::string_view password) { passwords_.emplace_back(password); }

  TTalcDatabase* FindDatabase(const std::string& name) const;
  int DatabaseCount() const { return static_cast<int>(databases_.size()); }
  TTalcDatabase* Databases(int index) const {
    return databases_.at(static_cast<std::size_t>(index));
  }
  void AddDatabase(TTalcDatabase* database);
  void RemoveDatabase(TTalcDatabase* database);
  // dataSet (may be null) gives the medium of a new temporary database.
  TTalcDatabase* OpenDatabase(const std::string& name, bool counted, DatabaseBoundDataSet* dataSet);
  void CloseDatabase(TTalcDatabase* database);

  void LockSession();
  void UnlockSession();

 protected:
  void Loaded() override;

 private:
  void StartSession(bool value);
  void MakeAutoName();
  void HandOutName();
  int OtherSessionsOnOwner() const;

  bool active_ = false;
  bool streamedActive_ = false;
  bool autoSessionName_ = false;
  bool updatingAutoName_ = false;
  bool keepConnections_ = false;
  bool sqlHourGlass_ = true;
  std::int32_t lockRetryCount_ = 20;
  std::int32_t lockWaitTime_ = 100;
  int sessionNumber_ = -1;
  int lockCount_ = 0;
  std::string sessionName_;
  std::vector<TTalcDatabase*> databases_;
  std::vector<dataproc::TSecret> passwords_;
};

class TTalcSessionList {
 public:
  TTalcSessionList() = default;
  ~TTalcSessionList();
  TTalcSessionList(const TTalcSessionList&) = delete;
  TTalcSessionList& operator=(const TTalcSessionList&) = delete;

  TTalcSession* FindSession(const std::string& name);
  // Raises "Invalid session name {}" when no session has the name.
  TTalcSession& SessionByName(const std::string& name);
  int Count();
  TTalcSession* Sessions(int index);

  void Add(TTalcSession* session);
  void Remove(TTalcSession* session);
  // The lowest automatic session number not taken; marks it taken.
  int TakeNumber();
  void GiveBackNumber(int number);

  std::recursive_mutex& SessionLock() { return sessionLock_; }

 private:
  std::recursive_mutex listLock_;
  std::recursive_mutex sessionLock_;
  std::vector<TTalcSession*> sessions_;
  std::vector<bool> numbers_;
  bool destroying_ = false;
};

// The session with AutoSessionName on among owner's components, if any: a
// database or dataset created on that owner joins it.
TTalcSession* AutoNamedSessionOf(const TComponent* owner);

// The registry, created with the default session on first use.
TTalcSessionList& Sessions();
TTalcSession& DefaultSession();

}  // namespace talcdb
