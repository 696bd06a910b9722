// Sessions: the default session, names and their rules, automatic names,
// the lock settings, and databases opened and closed through a session.
#include "talcdb/dataset/talc_session.h"

#include <gtest/gtest.h>

#include "talcdb/dataset/dataset_test_files.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb {
namespace {

using testing::DatabaseErrorOf;

// Both lookups take a name in any case and treat "" as the default session. For an unknown name
// SessionByName raises.
TEST(Session, DefaultSessionAnswersForTheEmptyName) {
  EXPECT_EQ(DefaultSession().SessionName(), "Default");
  EXPECT_EQ(Sessions().FindSession(""), &DefaultSession());
  EXPECT_EQ(Sessions().FindSession("default"), &DefaultSession());
  EXPECT_EQ(&Sessions().SessionByName(""), &DefaultSession());
  EXPECT_EQ(DatabaseErrorOf([] { Sessions().SessionByName("Nowhere"); }),
            "Invalid session name Nowhere");
}

// The steps depend on their order: a session needs a name before it can start, and once it is
// active both naming properties are locked.
TEST(Session, NameRules) {
  TTalcSession session;
  session.SetName("S");
  // The clash is found regardless of case, "DEFAULT" against "Default". The "S: " prefix is the
  // component name set above.
  EXPECT_EQ(DatabaseErrorOf([&] { session.SetSessionName("DEFAULT"); }),
            "S: Duplicate session name 'DEFAULT'");
  EXPECT_EQ(DatabaseErrorOf([&] { session.SetActive(true); }), "S: Session name missing");
  // The refused start leaves the session inactive, which is why the next line may still name it.
  EXPECT_FALSE(session.Active());
  session.SetSessionName("Mine");
  session.SetActive(true);
  EXPECT_TRUE(DefaultSession().Active());  // started with any other session
  EXPECT_EQ(DatabaseErrorOf([&] { session.SetSessionName("Yours"); }),
            "S: Cannot perform this operation on an active session");
  EXPECT_EQ(DatabaseErrorOf([&] { session.SetAutoSessionName(true); }),
            "S: Cannot perform this operation on an active session");
}

// Negative settings are stored as 0, not refused, so -5 retries read back as 0.
TEST(Session, LockSettingsAreNeverNegative) {
  TTalcSession session;
  EXPECT_EQ(session.LockRetryCount(), 20);
  EXPECT_EQ(session.LockWaitTime(), 100);
  session.SetLockRetryCount(-5);
  session.SetLockWaitTime(-1);
  EXPECT_EQ(session.LockRetryCount(), 0);
  EXPECT_EQ(session.LockWaitTime(), 0);
}

// Each session has its own owner because an owner with an automatically named session accepts no
// second one.
TEST(Session, AutomaticNamesNumberSessionsAndReuseReturnedNumbers) {
  TComponent form1, form2, form3;
  auto* a = new TTalcSession(&form1);
  a->SetName("Session1");
  a->SetAutoSessionName(true);
  auto* b = new TTalcSession(&form2);
  b->SetName("Session1");
  b->SetAutoSessionName(true);
  // Both components are called "Session1"; only the number after the underscore keeps the session
  // names apart.
  EXPECT_EQ(a->SessionName(), "Session1_1");
  EXPECT_EQ(b->SessionName(), "Session1_2");
  EXPECT_EQ(DatabaseErrorOf([&] { a->SetSessionName("Manual"); }),
            "Session1: Cannot modify SessionName while AutoSessionName is enabled");

  // Datasets and databases on the owner follow the session.
  auto* table = new TTalcTable(&form1);
  EXPECT_EQ(table->SessionName(), "Session1_1");
  auto* db = new TTalcDatabase(&form1);
  EXPECT_EQ(db->Session(), a);
  // Renaming the component changes the part before the underscore and keeps the number, and the
  // table's session name changes with it.
  a->SetName("Renamed");
  EXPECT_EQ(a->SessionName(), "Renamed_1");
  EXPECT_EQ(table->SessionName(), "Renamed_1");

  // The constructor itself raises, so form1 still has only the session a.
  EXPECT_EQ(DatabaseErrorOf([&] { new TTalcSession(&form1); }),
            "Cannot add a session to the form or data-module while session 'Renamed' "
            "has AutoSessionName enabled");
  b->SetAutoSessionName(false);  // gives number 1 back
  auto* second = new TTalcSession(&form2);
  second->SetName("Other");
  EXPECT_EQ(DatabaseErrorOf([&] { b->SetAutoSessionName(true); }),
            "Session1: Cannot enable AutoSessionName property with more than one session on a "
            "form or data-module");
  // The suffix 2 that b gave up is free again, so c becomes "Third_2" and not "Third_3".
  auto* c = new TTalcSession(&form3);
  c->SetName("Third");
  c->SetAutoSessionName(true);
  EXPECT_EQ(c->SessionName(), "Third_2");
}

TEST(Session, DatabasesAreFoundByNameWithoutCase) {
  TTalcSession session;
  session.SetSessionName("Paths");
  // The database is found in the session it was constructed with; no session name is set on it.
  TTalcDatabase* db = new TTalcDatabase(&session);
  db->SetDatabaseName("C:\\DB\\A.TDB");
  EXPECT_EQ(session.FindDatabase("c:\\db\\a.tdb"), db);
  EXPECT_EQ(session.FindDatabase("c:\\db\\b.tdb"), nullptr);
}

TEST(Session, StoppingFreesTemporaryDatabasesAndDisconnectsNamedOnes) {
  testing::TScratchDir dir;
  const std::string path = dir.File("s.tdb");
  testing::WriteThesaurus(path, {{"walk", "stroll"}});
  TTalcSession session;
  session.SetSessionName("Stopping");
  session.SetKeepConnections(true);
  // Declared after the session and the scratch folder, the table is destroyed before both, so its
  // storage is closed while they still exist.
  TTalcTable table;
  table.SetSessionName("Stopping");
  // The database name must come before the table name, because setting it clears the table name.
  table.SetDatabaseName(path);
  table.SetTableName("table");
  table.Open();  // starts the session
  EXPECT_TRUE(session.Active());
  // The table's path serves as the name of the temporary database. ASSERT stops the test here,
  // since the next line dereferences the result.
  ASSERT_NE(session.FindDatabase(path), nullptr);
  EXPECT_TRUE(session.FindDatabase(path)->KeepConnection());
  EXPECT_EQ(DefaultSession().FindDatabase(path), nullptr);
  table.Close();
  // With KeepConnections set, the temporary database outlives the last table closed on it, so
  // stopping the session below has something to free.
  ASSERT_NE(session.FindDatabase(path), nullptr);  // kept

  TTalcDatabase* named = new TTalcDatabase(&session);
  named->SetDatabaseName("named");
  named->SetFileName(path);
  named->Open();
  // Stopping treats the two databases on the same file differently: the temporary one is gone,
  // while the named one stays listed but disconnected.
  session.SetActive(false);
  EXPECT_EQ(session.FindDatabase(path), nullptr);
  EXPECT_EQ(session.FindDatabase("named"), named);
  EXPECT_FALSE(named->Connected());
}

TEST(Session, AFailedConnectLeavesNoTemporaryDatabase) {
  TTalcTable table;
  table.SetDatabaseName("/nonexistent/folder/missing.tdb");
  table.SetTableName("table");
  EXPECT_EQ(DatabaseErrorOf([&] { table.Open(); }),
            "Cannot open file /nonexistent/folder/missing.tdb");
  EXPECT_EQ(DefaultSession().FindDatabase("/nonexistent/folder/missing.tdb"), nullptr);
  // The setter accepts an unknown session name; the error comes only when Open looks the session
  // up.
  table.SetSessionName("No such session");
  EXPECT_EQ(DatabaseErrorOf([&] { table.Open(); }), "Invalid session name No such session");
  EXPECT_FALSE(table.Active());
}

// The session is made on the heap so that it can be deleted while db still refers to it.
// Afterwards db has an empty session name, which stands for the default session.
TEST(Session, ANamedSessionGoingAwayMovesItsDatabasesToTheDefault) {
  auto* session = new TTalcSession();
  session->SetSessionName("Leaving");
  TTalcDatabase db;
  db.SetSessionName("Leaving");
  EXPECT_EQ(db.Session(), session);
  delete session;
  EXPECT_EQ(db.Session(), &DefaultSession());
  EXPECT_EQ(db.SessionName(), "");
}

}  // namespace
}  // namespace talcdb
