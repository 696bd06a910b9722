/*
 * Ties a dataset's open and close to a database found by name through a session. AcquireCursor
 * finds the session, opens and attaches the database and checks access before the base class
 * acquires its cursor; ReleaseCursor undoes this in reverse. The names may change only while the
 * dataset is inactive, since the attached database was looked up by them.
 */
#include "talcdb/dataset/database_bound_data_set.h"

#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/dataset/talc_session.h"

namespace talcdb {

DatabaseBoundDataSet::DatabaseBoundDataSet(TComponent* owner) : TDataSet(owner) {
  // An owning database supplies both names; any other owner can supply only a session name.
  if (auto* database = dynamic_cast<TTalcDatabase*>(owner)) {
    databaseName_ = database->DatabaseName();
    sessionName_ = database->SessionName();
  } else if (TTalcSession* session = AutoNamedSessionOf(owner)) {
    sessionName_ = session->SessionName();
  }
}

DatabaseBoundDataSet::~DatabaseBoundDataSet() {
  // The most derived class has closed; a database still attached lets go.
  if (database_ != nullptr) database_->DetachDataSet(this);
}

void DatabaseBoundDataSet::SetDatabaseName(const std::string& value) {
  // During loading the name is stored without checks or a change event.
  if (Loading()) {
    databaseName_ = value;
    return;
  }
  if (value == databaseName_) return;
  CheckInactive();
  if (database_ != nullptr) DatabaseError(kMsgDatabaseOpen, this);
  databaseName_ = value;
  DataEvent(dePropertyChange, 0);
}

void DatabaseBoundDataSet::SetSessionName(const std::string& value) {
  CheckInactive();
  sessionName_ = value;
  DataEvent(dePropertyChange, 0);
}

void DatabaseBoundDataSet::SetExclusive(bool value) {
  CheckInactive();
  exclusive_ = value;
}

TTalcSession& DatabaseBoundDataSet::DBSession() const {
  if (database_ != nullptr && database_->Session() != nullptr) return *database_->Session();
  if (TTalcSession* session = Sessions().FindSession(sessionName_)) return *session;
  return DefaultSession();
}

void DatabaseBoundDataSet::CloseDataSet() { Close(); }

void DatabaseBoundDataSet::DatabaseConnectChanged(bool connected) {
  DataEvent(deConnectChange, connected ? 1 : 0);
}

void DatabaseBoundDataSet::AcquireCursor(bool infoQuery) {
  // A database registered with the default session but named for another
  // session moves there first.
  if (!sessionName_.empty() && !databaseName_.empty()) {
    TTalcSession* session = Sessions().FindSession(sessionName_);
    if (session != nullptr && session->FindDatabase(databaseName_) == nullptr)
      if (TTalcDatabase* d = DefaultSession().FindDatabase(databaseName_)) d->BindSession(true);
  }
  TTalcSession& session = Sessions().SessionByName(sessionName_);
  // database_ is set before CheckAccess, so if that raises, ReleaseCursor or the destructor can
  // still detach.
  database_ = session.OpenDatabase(databaseName_, true, this);
  database_->AttachDataSet(this);
  database_->CheckAccess();
  TDataSet::AcquireCursor(infoQuery);
}

void DatabaseBoundDataSet::ReleaseCursor() {
  TDataSet::ReleaseCursor();
  if (database_ == nullptr) return;
  TTalcDatabase* database = database_;
  // Cleared before detaching, so a nested call returns at the null check above. CloseDatabase
  // comes last because it may free a temporary database.
  database_ = nullptr;
  database->DetachDataSet(this);
  if (TTalcSession* session = database->Session()) session->CloseDatabase(database);
}

}  // namespace talcdb
