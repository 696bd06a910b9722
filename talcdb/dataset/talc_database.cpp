/*
 * Opens and closes one database file for the datasets attached to it, and registers the database
 * in a session under its name. Connecting runs from SetConnected through ConnectFile, which binds
 * the session, opens the file object and builds the storage of each table. Disconnecting goes the
 * other way: datasets close first, then table storage, file object and password go. Access is a
 * step of its own: ConnectFile only tests a password already set, while CheckAccess also tries the
 * session's passwords or asks for one. Setters that affect how the file is opened pass through
 * CheckClosed first.
 */
#include "talcdb/dataset/talc_database.h"

#include <algorithm>

#include "dataproc/scope_guard.h"
#include "talcdb/dataset/database_bound_data_set.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/talc_session.h"
#include "talcdb/storage/table_io.h"

namespace talcdb {

// The session is the owner itself if it is one, else the owner's auto-named session, else the
// default session, so session_ is set from the start.
TTalcDatabase::TTalcDatabase(TComponent* owner) : TComponent(owner) {
  TTalcSession* session = dynamic_cast<TTalcSession*>(owner);
  if (session == nullptr) session = AutoNamedSessionOf(owner);
  if (session == nullptr) session = &DefaultSession();
  session_ = session;
  sessionName_ = session->SessionName();
  session->AddDatabase(this);
  flushTimer_.SetInterval(autoFlushInterval_);
  flushTimer_.OnTimer = [this] { FlushTick(); };
}

TTalcDatabase::~TTalcDatabase() {
  MarkDestroying();
  if (session_ != nullptr) session_->RemoveDatabase(this);
  // Disconnecting runs event handlers and dataset code that may throw, and an exception leaving a
  // destructor would end the program.
  try {
    SetConnected(false);
  } catch (...) {
    // Closing never fails the destruction; the file object is freed below.
  }
  fileIO_.reset();
}

// ---- Properties ------------------------------------------------------------

void TTalcDatabase::CheckClosed() {
  if (!Connected()) return;
  // At design time the change wins and the connection is dropped; at run time the change is
  // refused.
  if (Designing()) {
    SetConnected(false);
    return;
  }
  DatabaseError(kMsgDatabaseOpen, this);
}

void TTalcDatabase::SetFileName(const std::string& value) {
  if (value == fileName_) return;
  CheckClosed();
  fileName_ = value;
}

void TTalcDatabase::SetDatabaseName(const std::string& value) {
  if (value == databaseName_) return;
  CheckClosed();
  // Checked before the assignment, so a duplicate raises with the old name still in place.
  CheckDuplicateName(value);
  databaseName_ = value;
}

void TTalcDatabase::SetMediumType(TTalcDBMediumType value) {
  if (value == mediumType_) return;
  CheckClosed();
  mediumType_ = value;
  // Walks a copy, because a dataset may attach or detach while it is being told, which would
  // invalidate iterators into dataSets_.
  for (DatabaseBoundDataSet* d : std::vector<DatabaseBoundDataSet*>(dataSets_))
    d->DatabaseMediumChanged(value);
}

void TTalcDatabase::SetExclusive(bool value) {
  CheckClosed();
  exclusive_ = value;
}

void TTalcDatabase::SetReadOnly(bool value) {
  CheckClosed();
  readOnly_ = value;
}

void TTalcDatabase::SetKeepConnection(bool value) {
  if (value == keepConnection_) return;
  keepConnection_ = value;
  // With datasets still open the connection stays; only an idle one, at open count 0, is dropped
  // here.
  if (!value && openCount_ == 0) SetConnected(false);
}

void TTalcDatabase::SetSessionName(const std::string& value) {
  if (Loading()) {
    sessionName_ = value;
    return;
  }
  CheckClosed();
  if (value == sessionName_) return;
  sessionName_ = value;
  // With false, a session of that name is only looked up: if there is none, the database stays
  // registered where it is until ConnectFile binds it.
  BindSession(false);
}

void TTalcDatabase::SetAutoFlush(bool value) {
  if (value == autoFlush_) return;
  autoFlush_ = value;
  // An interval changed while the timer was off was only stored, so it reaches the timer here.
  if (value) flushTimer_.SetInterval(autoFlushInterval_);
  flushTimer_.SetEnabled(value);
}

void TTalcDatabase::SetAutoFlushInterval(std::int32_t value) {
  if (value == autoFlushInterval_) return;
  autoFlushInterval_ = value;
  if (flushTimer_.Enabled()) flushTimer_.SetInterval(value);
}

void TTalcDatabase::FlushTick() {
  if (fileIO_ && fileIO_->IsOpen() && !fileIO_->IsFlushed()) FlushFile();
}

void TTalcDatabase::FlushFile() {
  if (fileIO_) fileIO_->Flush();
}

void TTalcDatabase::StartTransaction() {
  // Guarantees that fileIO_ exists for the call below, which does not test it.
  if (!Connected()) DatabaseError(kMsgDatabaseClosed);
  CheckAccess();
  fileIO_->StartTransaction();
}

void TTalcDatabase::Commit() {
  if (fileIO_) fileIO_->CommitTransaction();
}

void TTalcDatabase::Rollback() {
  if (!fileIO_) return;
  fileIO_->RollbackTransaction();
  // While the file object still reports a transaction, the datasets are left as they are; they are
  // refreshed only once it has ended.
  if (fileIO_->InTransaction()) return;
  // What the datasets show of the undone writes goes with them; an edit
  // under way is dropped, not posted.
  for (DatabaseBoundDataSet* dataSet : dataSets_) {
    if (!dataSet->Active()) continue;
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) dataSet->Cancel();
    dataSet->Refresh();
  }
}

// ---- Connecting --------------------------------------------------------------

bool TTalcDatabase::Connected() const { return fileIO_ && fileIO_->IsOpen(); }

void TTalcDatabase::SetConnected(bool value) {
  // While the component loads, properties may still be arriving, so a wish to connect is only
  // remembered for Loaded.
  if (Loading()) {
    if (value) streamedConnected_ = true;
    return;
  }
  if (value == Connected()) return;
  if (value) {
    if (BeforeConnect) BeforeConnect(*this);
    // If this throws, no dataset is told of a connection and AfterConnect does not run.
    ConnectFile();
    for (DatabaseBoundDataSet* d : std::vector<DatabaseBoundDataSet*>(dataSets_))
      d->DatabaseConnectChanged(true);
    if (AfterConnect) AfterConnect(*this);
  } else {
    if (BeforeDisconnect) BeforeDisconnect(*this);
    for (DatabaseBoundDataSet* d : std::vector<DatabaseBoundDataSet*>(dataSets_))
      d->DatabaseConnectChanged(false);
    DisconnectFile();
    if (AfterDisconnect) AfterDisconnect(*this);
  }
}

void TTalcDatabase::Loaded() {
  if (streamedConnected_) {
    try {
      SetConnected(true);
    } catch (const std::exception& e) {
      if (!Designing()) throw;
      HandleApplicationError(e);
    }
  } else {
    // ConnectFile binds the session itself, so only a database that stays closed needs it done
    // here.
    BindSession(false);
  }
}

void TTalcDatabase::ConnectFile() {
  if (databaseName_.empty() && !temporary_) DatabaseError(kMsgDatabaseNameMissing, this);
  BindSession(true);
  if (!fileIO_) fileIO_ = std::make_unique<TTalcDBFileIO>(this);
  // A failed open leaves no file object behind, so Connected stays false and the next attempt
  // starts with a new one.
  dataproc::ScopeGuard closeOnFailure([&] {
    fileIO_->Close();
    fileIO_.reset();
  });
  fileIO_->Open(DatabaseFileName(), mediumType_, readOnly_, exclusive_);
  closeOnFailure.Dismiss();
  // A plain file is accessible at once. An encrypted one is accessible only if a password applied
  // before connecting fits; otherwise CheckAccess has to find one.
  canAccess_ = !fileIO_->Encrypted();
  if (fileIO_->Encrypted() && passwordSet_) canAccess_ = fileIO_->CheckPassword(password_.View());
  std::vector<std::string> names;
  fileIO_->GetTableNames(names);
  tableDefs_.Clear();
  tableIOs_.clear();
  // Definitions and storage are filled in the same order, so TableIndex is also the position in
  // tableIOs_: the second name gets 1 in both.
  for (std::size_t i = 0; i < names.size(); ++i) {
    TTalcTableDef& def = tableDefs_.Add(names[i]);
    def.TableIndex = static_cast<std::int32_t>(i);
    tableIOs_.push_back(std::make_unique<TTalcTableIO>(*fileIO_, names[i]));
  }
}

void TTalcDatabase::DisconnectFile() {
  if (fileIO_) {
    {
      disconnecting_ = true;
      dataproc::ScopeGuard restore([&] { disconnecting_ = false; });
      CloseDataSets();
    }
    // Table storage borrows the file object: it goes first.
    tableIOs_.clear();
    fileIO_->Close();
    fileIO_.reset();
    openCount_ = 0;
    // The password lasts no longer than the connection; after a reconnect it has to be applied or
    // found again.
    password_.Clear();
    passwordSet_ = false;
    legacyWarned_ = false;
    tableDefs_.Clear();
  }
  canAccess_ = false;
}

// ---- Sessions ----------------------------------------------------------------

void TTalcDatabase::SetSession(TTalcSession* session) {
  if (session_ != nullptr) session_->RemoveDatabase(this);
  session_ = session;
  if (session_ != nullptr) session_->AddDatabase(this);
}

void TTalcDatabase::BindSession(bool activate) {
  TTalcSession* session =
      activate ? &Sessions().SessionByName(sessionName_) : Sessions().FindSession(sessionName_);
  if (session != nullptr && session != session_) {
    SetSession(session);
    // The move to the new session has already happened when the name is checked, so on a clash the
    // database stays there without a name.
    dataproc::ScopeGuard clearOnFailure([&] { databaseName_.clear(); });
    CheckDuplicateName(databaseName_);
    clearOnFailure.Dismiss();
  }
  if (activate && session_ != nullptr) session_->SetActive(true);
}

void TTalcDatabase::SessionRemoved(TTalcSession* session) {
  if (session != session_) return;
  // Cleared before disconnecting, so that code run by the close sees no session instead of the one
  // going away. When the default session itself goes, there is none to fall back on and the
  // pointer stays null.
  session_ = nullptr;
  if (session != &DefaultSession()) {
    SetConnected(false);
    sessionName_.clear();
    session_ = &DefaultSession();
    session_->AddDatabase(this);
  }
}

void TTalcDatabase::CheckDuplicateName(const std::string& name) {
  if (name.empty() || session_ == nullptr) return;
  TTalcDatabase* other = session_->FindDatabase(name);
  // BindSession checks after registering, so the lookup may return this very database, which is no
  // clash.
  if (other == nullptr || other == this) return;
  if (!other->Temporary() || other->OpenCount() > 0)
    DatabaseErrorFmt(kMsgDuplicateDatabaseName, name, this);
  delete other;  // an unused temporary database gives its name up
}

// ---- Passwords -----------------------------------------------------------------

void TTalcDatabase::ApplyPassword(std::string_view password) {
  passwordSet_ = true;
  // CheckAccess passes a view of password_ itself; assigning that to its own source is avoided by
  // comparing the addresses.
  if (password.data() != password_.View().data()) password_.Assign(password);
  if (Connected()) canAccess_ = fileIO_->CheckPassword(password_.View());
}

void TTalcDatabase::WarnIfUnprotected() {
  // Once a connection: the file opens, but its encryption protects nothing.
  if (legacyWarned_ || !fileIO_ || !fileIO_->LegacyEncryption()) return;
  legacyWarned_ = true;
  Warn(fmt::format(kMsgLegacyEncryption, DatabaseFileName(), DatabaseFileName()));
}

void TTalcDatabase::CheckAccess() {
  if (canAccess_) {
    WarnIfUnprotected();
    return;
  }
  if (session_ != nullptr)
    for (const dataproc::TSecret& password : session_->Passwords()) {
      ApplyPassword(password.View());
      if (canAccess_) break;
    }
  if (!canAccess_) {
    // The dialog comes up only when no password has been set or tried; a remembered one is tested
    // again without asking.
    if (passwordSet_) {
      ApplyPassword(password_.View());
    } else {
      dataproc::TSecret typed;
      if (!ShowLoginDialog(DatabaseFileName(), typed)) throw EAbort();
      ApplyPassword(typed.View());
    }
  }
  if (!canAccess_) DatabaseError(kMsgAccessDenied);
  WarnIfUnprotected();
}

void TTalcDatabase::CheckWritable() {
  if (readOnly_ || (fileIO_ && fileIO_->FileReadOnly())) DatabaseError(kMsgReadOnlyDatabase);
}

// ---- Datasets and tables ----------------------------------------------------------

DatabaseBoundDataSet* TTalcDatabase::AttachedDataSet(int index) const {
  // A bad index raises std::out_of_range; -1 becomes a huge unsigned value and is caught too.
  return dataSets_.at(static_cast<std::size_t>(index));
}

int TTalcDatabase::AttachedDataSetCount() const { return static_cast<int>(dataSets_.size()); }

void TTalcDatabase::AttachDataSet(TComponent* dataSet) {
  if (auto* d = dynamic_cast<DatabaseBoundDataSet*>(dataSet)) dataSets_.push_back(d);
}

void TTalcDatabase::DetachDataSet(TComponent* dataSet) {
  if (auto* d = dynamic_cast<DatabaseBoundDataSet*>(dataSet)) std::erase(dataSets_, d);
}

void TTalcDatabase::CloseDataSets() {
  while (!dataSets_.empty()) {
    DatabaseBoundDataSet* last = dataSets_.back();
    last->CloseDataSet();
    // A dataset that could not detach must not hold the loop.
    if (!dataSets_.empty() && dataSets_.back() == last) dataSets_.pop_back();
  }
}

// The result is borrowed and dies when the database disconnects; null means that no table has the
// name or nothing is connected.
TTalcTableIO* TTalcDatabase::FindTableIO(const std::string& name) const {
  for (const auto& io : tableIOs_)
    if (SameName(io->TableName(), name)) return io.get();
  return nullptr;
}

std::vector<std::string> TTalcDatabase::TableNames() const {
  std::vector<std::string> names;
  if (Connected()) fileIO_->GetTableNames(names);
  return names;
}

bool TTalcDatabase::IsCompressed() const {
  if (!Connected()) DatabaseError(kMsgDatabaseClosed, this);
  return fileIO_->Compressed();
}

bool TTalcDatabase::IsEncrypted() const {
  if (!Connected()) DatabaseError(kMsgDatabaseClosed, this);
  return fileIO_->Encrypted();
}

bool TTalcDatabase::IsBlobVerified() const {
  if (!Connected()) DatabaseError(kMsgDatabaseClosed, this);
  return fileIO_->VerifyBlobs();
}

// ---- File object owner -----------------------------------------------------------

std::int32_t TTalcDatabase::LockRetryCount() const {
  return session_ != nullptr ? session_->LockRetryCount() : 20;
}

std::int32_t TTalcDatabase::LockWaitTime() const {
  return session_ != nullptr ? session_->LockWaitTime() : 100;
}

void TTalcDatabase::Progress(TProgressKind kind, std::int32_t percent) {
  const ComponentProgressEvent* event = nullptr;
  switch (kind) {
    case TProgressKind::kCompress:
      event = &OnCompressProgress;
      break;
    case TProgressKind::kUncompress:
      event = &OnUncompressProgress;
      break;
    case TProgressKind::kEncrypt:
      event = &OnEncryptProgress;
      break;
    case TProgressKind::kDecrypt:
      event = &OnDecryptProgress;
      break;
  }
  // A kind without a case leaves event null, and an event without a handler is an empty
  // std::function, whose call would throw.
  if (event != nullptr && *event) (*event)(*this, percent);
}

}  // namespace talcdb
