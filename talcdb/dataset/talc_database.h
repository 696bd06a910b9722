// TTalcDatabase: one connection to a TalcDB database, a file on disk or a
// stream in memory, within one session.
//
// While connected it owns the file object (TTalcDBFileIO) and one table
// storage object per table of the file, knows whether the password has been
// accepted, keeps the datasets attached to it, and flushes the file on a
// timer when AutoFlush is on. Datasets find it by DatabaseName through its
// session; a session makes temporary databases (named by a file path) for
// datasets that name no database component. The session that registered a
// database must outlive it or remove it first. One thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "talcdb/dataset/component.h"
#include "talcdb/dataset/platform.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/file_io_owner.h"
#include "talcdb/storage/definitions.h"

namespace talcdb {

class TTalcSession;
class TTalcTableIO;
class DatabaseBoundDataSet;

using TNotifyEvent = std::function<void(TComponent& sender)>;

class TTalcDatabase : public TComponent, public TTalcDBFileIOOwner {
 public:
  explicit TTalcDatabase(TComponent* owner = nullptr);
  ~TTalcDatabase() override;

  // ---- Properties ----
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& value);
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& value);
  TTalcDBMediumType MediumType() const override { return mediumType_; }
  void SetMediumType(TTalcDBMediumType value);
  bool Connected() const;
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  bool Exclusive() const override { return exclusive_; }
  void SetExclusive(bool value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool KeepConnection() const { return keepConnection_; }
  void SetKeepConnection(bool value);
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(const std::string& value);
  bool AutoFlush() const { return autoFlush_; }
  void SetAutoFlush(bool value);
  std::int32_t AutoFlushInterval() const { return autoFlushInterval_; }
  void SetAutoFlushInterval(std::int32_t value);

  TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
  ComponentProgressEvent OnCompressProgress, OnUncompressProgress, OnEncryptProgress,
      OnDecryptProgress, OnOperationProgress;

  // ---- State ----
  TTalcSession* Session() const { return session_; }
  bool Temporary() const { return temporary_; }
  void SetTemporary(bool on) { temporary_ = on; }
  std::int32_t OpenCount() const { return openCount_; }
  void AddOpenCount(int delta) { openCount_ += delta; }
  bool CanAccess() const { return canAccess_; }
  // True while the database closes its datasets on the way to disconnecting.
  bool Disconnecting() const { return disconnecting_; }
  TTalcDBFileIO* FileIO() const { return fileIO_.get(); }
  const TTalcTableDefs& TableDefs() const { return tableDefs_; }
  std::string DatabaseFileName() const { return fileName_.empty() ? databaseName_ : fileName_; }
  std::vector<std::string> TableNames() const;

  // ---- Operations ----
  void ApplyPassword(std::string_view password);
  virtual void CheckAccess();
  // Warns (platform.h) once a connection that the file's encryption is the
  // legacy form, which protects nothing.
  void WarnIfUnprotected();
  virtual void CheckWritable();
  void CheckClosed();
  void BindSession(bool activate);
  void FlushFile();
  // A batch of writes as one transaction (TTalcDBFileIO::StartTransaction):
  // until Commit no other opener reads or writes the file; Rollback, or a
  // write of the batch that failed, undoes every write of it, and a crash
  // leaves a journal that the next opener rolls back. A database not
  // connected raises "Cannot perform this operation on a closed database".
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return fileIO_ && fileIO_->InTransaction(); }
  TTalcTableIO* FindTableIO(const std::string& name) const;
  bool IsCompressed() const;
  bool IsEncrypted() const;
  bool IsBlobVerified() const;

  virtual DatabaseBoundDataSet* AttachedDataSet(int index) const;
  virtual int AttachedDataSetCount() const;
  virtual void AttachDataSet(TComponent* dataSet);
  virtual void DetachDataSet(TComponent* dataSet);
  void CloseDataSets();

  // Called by a session that is going away.
  void SessionRemoved(TTalcSession* session);

  // ---- TTalcDBFileIOOwner ----
  std::int32_t LockRetryCount() const override;
  std::int32_t LockWaitTime() const override;
  void Progress(TProgressKind kind, std::int32_t percent) override;

 protected:
  virtual void ConnectFile();
  virtual void DisconnectFile();
  void Loaded() override;

 private:
  void CheckDuplicateName(const std::string& name);
  void FlushTick();
  void SetSession(TTalcSession* session);

  std::string fileName_;
  std::string databaseName_;
  std::string sessionName_;
  TTalcDBMediumType mediumType_ = mtDisk;
  bool exclusive_ = false;
  bool readOnly_ = false;
  bool keepConnection_ = false;
  bool autoFlush_ = false;
  std::int32_t autoFlushInterval_ = 60000;
  TTalcSession* session_ = nullptr;
  bool temporary_ = false;
  std::int32_t openCount_ = 0;
  bool streamedConnected_ = false;
  bool disconnecting_ = false;
  bool canAccess_ = false;
  dataproc::TSecret password_;  // locked memory, wiped when it goes
  bool passwordSet_ = false;
  bool legacyWarned_ = false;  // this connection warned of its file's old encryption
  std::unique_ptr<TTalcDBFileIO> fileIO_;
  TTalcTableDefs tableDefs_;
  std::vector<std::unique_ptr<TTalcTableIO>> tableIOs_;
  std::vector<DatabaseBoundDataSet*> dataSets_;
  TTimer flushTimer_;
};

}  // namespace talcdb
