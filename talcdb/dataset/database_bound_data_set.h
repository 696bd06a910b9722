// DatabaseBoundDataSet: a dataset bound to a database by name, through a session.
//
// Opening asks the session named by SessionName ("" = the default session)
// for the database called DatabaseName (a database component's name or a
// file path, for which the session makes a temporary database), attaches
// to it and checks access (the password); closing gives the database back,
// which frees a temporary database at its last close. The database is
// borrowed and counted while the dataset is open.
#pragma once

#include <string>

#include "talcdb/dataset/data_set.h"
#include "talcdb/format/file_io_owner.h"

namespace talcdb {

class TTalcDatabase;
class TTalcSession;

class DatabaseBoundDataSet : public TDataSet {
 public:
  explicit DatabaseBoundDataSet(TComponent* owner = nullptr);
  ~DatabaseBoundDataSet() override;

  const std::string& DatabaseName() const { return databaseName_; }
  virtual void SetDatabaseName(const std::string& value);
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(const std::string& value);
  TTalcDatabase* Database() const { return database_; }
  // The attached database's session, else the named one, else the default.
  TTalcSession& DBSession() const;
  virtual TTalcDBMediumType MediumType() const { return mtDisk; }
  // Whether a database that opening the dataset connects (a file named by
  // DatabaseName) is opened for this process alone: no other opener can
  // exist, so reads and writes need no lock each. A database component
  // that is already connected keeps its own setting.
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool value);
  // Whether such a database is opened for reading only: the file is opened
  // read-only and its lock is shared, so that readers never wait for one
  // another and a read-only file serves. The dataset that connects the
  // database decides for every dataset that uses it.
  virtual bool OpensReadOnly() const { return false; }

  // Closes the dataset (its database closes its datasets this way).
  virtual void CloseDataSet();
  // Notices from the attached database.
  virtual void DatabaseMediumChanged(TTalcDBMediumType) {}
  void DatabaseConnectChanged(bool connected);

 protected:
  void AcquireCursor(bool infoQuery) override;
  void ReleaseCursor() override;

 private:
  std::string databaseName_;
  std::string sessionName_;
  bool exclusive_ = false;
  TTalcDatabase* database_ = nullptr;
};

}  // namespace talcdb
