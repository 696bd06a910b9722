/*
 * Keeps a process-wide registry of sessions and, in each session, the databases opened under its
 * name. Opening a database takes the process-wide session lock, starts the session if it is idle,
 * then finds or creates the database, connects it and counts the use; closing drops the count and
 * disconnects or frees the database at zero. Starting any session starts the default one first.
 * Automatic naming builds a session's name from its component name and a reusable number, then
 * passes it to the databases and datasets on the same owner.
 */
#include "talcdb/dataset/talc_session.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "dataproc/scope_guard.h"
#include "talcdb/dataset/database_bound_data_set.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/dataset/platform.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/storage/definitions.h"

namespace talcdb {

// ---- The list ----------------------------------------------------------------

TTalcSessionList& Sessions() {
  static TTalcSessionList list;
  return list;
}

TTalcSession& DefaultSession() {
  static TTalcSession* session = [] {
    auto* s = new TTalcSession();
    // The name must not be empty here: FindSession would then call DefaultSession again while its
    // static is still being initialized.
    s->SetSessionName("Default");
    return s;
  }();
  return *session;
}

TTalcSessionList::~TTalcSessionList() {
  std::lock_guard<std::recursive_mutex> guard(listLock_);
  destroying_ = true;
  // Each session is popped before its delete, so the Remove call in its destructor finds nothing
  // to erase. That call locks listLock_ again on this thread, which is why the mutex is recursive.
  while (!sessions_.empty()) {
    TTalcSession* last = sessions_.back();
    sessions_.pop_back();
    delete last;
  }
}

TTalcSession* TTalcSessionList::FindSession(const std::string& name) {
  if (name.empty()) return &DefaultSession();
  std::lock_guard<std::recursive_mutex> guard(listLock_);
  for (TTalcSession* s : sessions_)
    if (SameName(s->SessionName(), name)) return s;
  return nullptr;
}

TTalcSession& TTalcSessionList::SessionByName(const std::string& name) {
  TTalcSession* session = FindSession(name);
  if (session == nullptr) DatabaseErrorFmt(kMsgInvalidSessionName, name);
  return *session;
}

int TTalcSessionList::Count() {
  std::lock_guard<std::recursive_mutex> guard(listLock_);
  return static_cast<int>(sessions_.size());
}

TTalcSession* TTalcSessionList::Sessions(int index) {
  std::lock_guard<std::recursive_mutex> guard(listLock_);
  // An index out of range raises std::out_of_range; a negative one does too, as the cast turns it
  // into a huge value.
  return sessions_.at(static_cast<std::size_t>(index));
}

void TTalcSessionList::Add(TTalcSession* session) {
  std::lock_guard<std::recursive_mutex> guard(listLock_);
  sessions_.push_back(session);
}

void TTalcSessionList::Remove(TTalcSession* session) {
  std::lock_guard<std::recursive_mutex> guard(listLock_);
  std::erase(sessions_, session);
}

// Scans for the first free slot and grows the vector only when all are taken. With 0 and 2 taken
// and 1 given back, the result is 1; with 0 to 2 taken, it is 3.
int TTalcSessionList::TakeNumber() {
  std::lock_guard<std::recursive_mutex> guard(sessionLock_);
  std::size_t n = 0;
  while (n < numbers_.size() && numbers_[n]) ++n;
  if (n == numbers_.size()) numbers_.push_back(false);
  numbers_[n] = true;
  return static_cast<int>(n);
}

void TTalcSessionList::GiveBackNumber(int number) {
  std::lock_guard<std::recursive_mutex> guard(sessionLock_);
  if (number >= 0 && static_cast<std::size_t>(number) < numbers_.size())
    numbers_[static_cast<std::size_t>(number)] = false;
}

// ---- The session ----------------------------------------------------------------

namespace {
// Other sessions with the same owner (automatic naming is one per owner).
std::vector<TTalcSession*> SiblingSessions(const TTalcSession& self) {
  std::vector<TTalcSession*> result;
  if (self.Owner() == nullptr) return result;
  for (TComponent* c : self.Owner()->Components())
    if (auto* s = dynamic_cast<TTalcSession*>(c); s != nullptr && s != &self) result.push_back(s);
  return result;
}
}  // namespace

TTalcSession::TTalcSession(TComponent* owner) : TComponent(owner) {
  // Checked before Add: a constructor that throws runs no destructor, so a session registered
  // earlier would leave a dangling pointer in the list.
  for (TTalcSession* other : SiblingSessions(*this))
    if (other->AutoSessionName()) DatabaseErrorFmt(kMsgAutoSessionExists, other->Name());
  Sessions().Add(this);
}

TTalcSession::~TTalcSession() {
  MarkDestroying();
  // An exception must not leave a destructor, so a failed disconnect is dropped and the teardown
  // goes on.
  try {
    SetActive(false);
  } catch (...) {
  }
  Sessions().Remove(this);
  // Owned temporary databases go; named ones move to the default session.
  DestroyComponents();
  // Iterates over a copy, so the loop stays valid if SessionRemoved changes databases_.
  for (TTalcDatabase* d : std::vector<TTalcDatabase*>(databases_)) d->SessionRemoved(this);
}

void TTalcSession::SetName(const std::string& name) {
  TComponent::SetName(name);
  if (autoSessionName_) MakeAutoName();
}

void TTalcSession::Loaded() {
  try {
    // The name is handed out before activation, so the owner's databases and datasets already
    // refer to this session when it starts.
    if (autoSessionName_) HandOutName();
    if (streamedActive_) SetActive(true);
  } catch (const std::exception& e) {
    if (!Designing()) throw;
    HandleApplicationError(e);
  }
}

void TTalcSession::SetActive(bool value) {
  // While loading, the value is only remembered; Loaded applies it once the other properties are
  // in place.
  if (Loading()) {
    streamedActive_ = value;
    return;
  }
  if (value == active_) return;
  StartSession(value);
}

void TTalcSession::StartSession(bool value) {
  std::lock_guard<std::recursive_mutex> guard(Sessions().SessionLock());
  if (value) {
    // Runs before the name check and while active_ is still false, so a handler can still supply
    // the session name.
    if (OnStartup) OnStartup(*this);
    if (sessionName_.empty()) DatabaseError(kMsgSessionNameMissing, this);
    // Without the identity test the default session would recurse endlessly, because active_ is
    // set only afterwards.
    if (this != &DefaultSession()) DefaultSession().SetActive(true);
    active_ = true;
  } else {
    // From the last to the first; freeing a temporary database unregisters it.
    const std::vector<TTalcDatabase*> databases(databases_);
    for (auto it = databases.rbegin(); it != databases.rend(); ++it) {
      // Freeing one database may have unregistered others in the copy; the pointer is looked up
      // before it is dereferenced.
      if (std::find(databases_.begin(), databases_.end(), *it) == databases_.end()) continue;
      if ((*it)->Temporary())
        delete *it;
      else
        (*it)->SetConnected(false);
    }
    active_ = false;
  }
}

void TTalcSession::SetSessionName(const std::string& name) {
  // Only MakeAutoName raises updatingAutoName_, so a name set from elsewhere is refused while
  // automatic naming is on.
  if (autoSessionName_ && !updatingAutoName_) DatabaseError(kMsgAutoSessionActive, this);
  if (active_) DatabaseError(kMsgSessionActive, this);
  if (!name.empty()) {
    // Setting the session's own current name again is allowed; only a different session with that
    // name is a duplicate.
    TTalcSession* other = Sessions().FindSession(name);
    if (other != nullptr && other != this) DatabaseErrorFmt(kMsgDuplicateSessionName, name, this);
  }
  sessionName_ = name;
}

void TTalcSession::SetAutoSessionName(bool value) {
  if (value == autoSessionName_) return;
  if (value) {
    if (active_) DatabaseError(kMsgSessionActive, this);
    // The constructor enforces the other half of this rule by refusing a new session beside an
    // automatically named one.
    if (!SiblingSessions(*this).empty()) DatabaseError(kMsgAutoSessionExclusive, this);
    sessionNumber_ = -1;
    sessionNumber_ = Sessions().TakeNumber();
    autoSessionName_ = true;
    // MakeAutoName can raise, for example on a duplicate name. The flag and the number are then
    // rolled back, and the exchange to -1 keeps the number from being returned twice.
    dataproc::ScopeGuard giveBackOnFailure([&] {
      autoSessionName_ = false;
      Sessions().GiveBackNumber(std::exchange(sessionNumber_, -1));
    });
    MakeAutoName();
    giveBackOnFailure.Dismiss();
  } else {
    if (sessionNumber_ >= 0) Sessions().GiveBackNumber(std::exchange(sessionNumber_, -1));
    autoSessionName_ = false;
  }
}

void TTalcSession::MakeAutoName() {
  {
    updatingAutoName_ = true;
    dataproc::ScopeGuard restore([&] { updatingAutoName_ = false; });
    // Numbers start at 0 and names at 1: a component named "Main" holding number 0 gets "Main_1".
    SetSessionName(Name() + "_" + std::to_string(sessionNumber_ + 1));
  }
  HandOutName();
}

void TTalcSession::HandOutName() {
  if (Owner() == nullptr) return;
  // Works on a copy of the component list, since SetSessionName runs code of other components
  // during the loop.
  for (TComponent* c : std::vector<TComponent*>(Owner()->Components())) {
    if (auto* d = dynamic_cast<DatabaseBoundDataSet*>(c)) {
      if (!SameName(d->SessionName(), sessionName_)) d->SetSessionName(sessionName_);
    } else if (auto* db = dynamic_cast<TTalcDatabase*>(c)) {
      if (!SameName(db->SessionName(), sessionName_)) db->SetSessionName(sessionName_);
    }
  }
}

TTalcSession* AutoNamedSessionOf(const TComponent* owner) {
  if (owner == nullptr) return nullptr;
  for (TComponent* c : owner->Components())
    if (auto* s = dynamic_cast<TTalcSession*>(c); s != nullptr && s->AutoSessionName()) return s;
  return nullptr;
}

// ---- Databases --------------------------------------------------------------------

TTalcDatabase* TTalcSession::FindDatabase(const std::string& name) const {
  // A database without a name is skipped unless it is temporary, so an unnamed permanent component
  // never matches.
  for (TTalcDatabase* d : databases_)
    if ((!d->DatabaseName().empty() || d->Temporary()) && SameName(d->DatabaseName(), name))
      return d;
  return nullptr;
}

void TTalcSession::AddDatabase(TTalcDatabase* database) { databases_.push_back(database); }

void TTalcSession::RemoveDatabase(TTalcDatabase* database) { std::erase(databases_, database); }

void TTalcSession::LockSession() {
  // Only the outermost call takes the mutex; nested calls just count, and each needs its own
  // UnlockSession on the same thread.
  if (lockCount_ > 0) {
    ++lockCount_;
    return;
  }
  Sessions().SessionLock().lock();
  ++lockCount_;
  // Starting the session can raise; the guard then undoes the count and the lock, leaving nothing
  // for the caller to release.
  dataproc::ScopeGuard unlockOnFailure([&] { UnlockSession(); });
  if (!active_) SetActive(true);
  unlockOnFailure.Dismiss();
}

void TTalcSession::UnlockSession() {
  if (lockCount_ <= 0) return;
  if (--lockCount_ == 0) Sessions().SessionLock().unlock();
}

TTalcDatabase* TTalcSession::OpenDatabase(const std::string& name, bool counted,
                                          DatabaseBoundDataSet* dataSet) {
  LockSession();
  // Declared before created, so on a failure the new database is destroyed while the session lock
  // is still held.
  dataproc::ScopeGuard unlock([&] { UnlockSession(); });
  TTalcDatabase* database = FindDatabase(name);
  // A temporary database made here is the session's (its owner) once it
  // is connected; until then it goes again on a failure.
  std::unique_ptr<TTalcDatabase> created;
  if (database == nullptr) {
    created = std::make_unique<TTalcDatabase>(this);
    database = created.get();
    // These settings go only to a new database and before it connects; one found by name keeps its
    // own.
    if (dataSet != nullptr) {
      database->SetMediumType(dataSet->MediumType());
      database->SetExclusive(dataSet->Exclusive());
      database->SetReadOnly(dataSet->OpensReadOnly());
    }
    database->SetDatabaseName(name);
    database->SetKeepConnection(keepConnections_);
    database->SetTemporary(true);
  }
  database->SetConnected(true);
  // Counted after connecting, so a failed open leaves the count unchanged.
  if (counted) database->AddOpenCount(1);
  static_cast<void>(created.release());  // owned by this session as its component
  return database;
}

void TTalcSession::CloseDatabase(TTalcDatabase* database) {
  if (database == nullptr) return;
  // After two counted opens, the first close takes the count from 2 to 1 and returns below; the
  // second reaches 0 and goes on to release the database.
  if (database->OpenCount() > 0) database->AddOpenCount(-1);
  if (database->OpenCount() > 0 || database->KeepConnection()) return;
  // A database that is closing its datasets finishes the disconnect itself.
  if (database->Disconnecting()) return;
  if (database->Temporary()) {
    // A database already being destroyed can get here through its closing datasets; deleting it
    // again would be a double free.
    if (!database->Destroying()) delete database;
  } else {
    database->SetConnected(false);
  }
}

}  // namespace talcdb
