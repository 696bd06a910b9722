// The database component: temporary databases shared and released through
// the session, passwords and the login handler, property rules and
// messages, and the flush timer.
#include "talcdb/dataset/talc_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "talcdb/dataset/dataset_test_files.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/talc_session.h"
#include "talcdb/dataset/talc_table.h"

namespace talcdb {
namespace {

using testing::DatabaseErrorOf;
using testing::TScriptedLogin;
using testing::TWordRow;

// Two records, a number the transaction test counts from. The line break inside the first memo
// shows that it comes back unchanged.
const std::vector<TWordRow> kRows = {{"happy", "glad\r\nmerry"},
                                     {"walk", "stroll along the river"}};

// Files are numbered d1.tdb, d2.tdb and so on in a scratch directory, so two files of one test
// never share a path and, through it, a temporary database.
class DatabaseTest : public ::testing::Test {
 protected:
  std::string Make(const testing::TThesaurusShape& shape = {}) {
    const std::string path = dir_.File("d" + std::to_string(++files_) + ".tdb");
    testing::WriteThesaurus(path, kRows, shape);
    return path;
  }
  // The password goes in twice, once to make the options and once for writing the records. Files
  // made this way have the old encryption, which the warning test relies on.
  std::string MakeEncrypted(const std::string& cipher = "Blowfish", std::uint8_t mode = 1,
                            bool compressed = false) {
    testing::TThesaurusShape shape;
    shape.options = testing::EncryptedOptions(cipher, mode, "secret", compressed);
    shape.password = "secret";
    return Make(shape);
  }
  // No database component is named by the path, so the session makes a temporary database for it,
  // or hands out the one already there.
  static void OpenOn(TTalcTable& table, const std::string& path) {
    table.SetDatabaseName(path);
    table.SetTableName("table");
    table.Open();
  }
  testing::TScratchDir dir_;
  int files_ = 0;
};

// The open count goes from 2 to 1 to 0 as the tables close, and only at 0 does the session lose
// the database.
TEST_F(DatabaseTest, TablesOnOnePathShareOneTemporaryDatabaseUntilTheLastCloses) {
  const std::string path = Make();
  TTalcTable first, second;
  OpenOn(first, path);
  OpenOn(second, path);
  ASSERT_NE(first.Database(), nullptr);
  EXPECT_EQ(first.Database(), second.Database());
  EXPECT_TRUE(first.Database()->Temporary());
  EXPECT_EQ(first.Database()->OpenCount(), 2);
  EXPECT_EQ(first.Database()->AttachedDataSetCount(), 2);
  first.Close();
  ASSERT_NE(DefaultSession().FindDatabase(path), nullptr);
  // A search through the second table shows that the connection still works, not just that the
  // object is still registered.
  EXPECT_TRUE(second.FindByValues("words", std::string("walk")));
  second.Close();
  EXPECT_EQ(DefaultSession().FindDatabase(path), nullptr);

  // Opened again: a fresh temporary database connects again.
  OpenOn(first, path);
  EXPECT_TRUE(first.Database()->Connected());
  EXPECT_EQ(first.Database()->OpenCount(), 1);
}

TEST_F(DatabaseTest, KeepConnectionsKeepsTheTemporaryDatabaseForTheNextOpen) {
  const std::string path = Make();
  DefaultSession().SetKeepConnections(true);
  // Outlives the table on purpose: the pointer is compared with what the session finds after the
  // table has gone.
  TTalcDatabase* kept = nullptr;
  {
    TTalcTable table;
    OpenOn(table, path);
    kept = table.Database();
  }
  ASSERT_EQ(DefaultSession().FindDatabase(path), kept);
  EXPECT_TRUE(kept->Connected());
  TTalcTable again;
  OpenOn(again, path);
  EXPECT_EQ(again.Database(), kept);
  again.Close();
  // The default session is shared by the tests of this program, so its flag is put back.
  DefaultSession().SetKeepConnections(false);
  // Switching the database's own flag off at OpenCount 0 disconnects it.
  kept->SetKeepConnection(false);
  EXPECT_FALSE(kept->Connected());
  // No table will close on it again and so release it; the test deletes it, and the destructor
  // takes it out of the session.
  delete kept;
  EXPECT_EQ(DefaultSession().FindDatabase(path), nullptr);
}

TEST_F(DatabaseTest, PlainFileNeverAsksForAPassword) {
  const std::string path = Make();
  // An answer is ready, so an empty list of questions means the dialog was never reached, not that
  // it had nothing to say.
  TScriptedLogin login({std::string("whatever")});
  TTalcTable table;
  OpenOn(table, path);
  EXPECT_TRUE(login.asked.empty());
  EXPECT_TRUE(table.Database()->CanAccess());
}

TEST_F(DatabaseTest, WrongPasswordIsDeniedAndRetriedWithoutAskingAgain) {
  const std::string path = MakeEncrypted();
  TScriptedLogin login({std::string("wrong")});
  TTalcTable first, second;
  EXPECT_EQ(DatabaseErrorOf([&] { OpenOn(first, path); }), "Access denied");
  EXPECT_EQ(login.asked, std::vector<std::string>{path});
  EXPECT_FALSE(first.Active());
  // The failed open also gave back its temporary database, so the wrong password is gone with it.
  EXPECT_EQ(DefaultSession().FindDatabase(path), nullptr);

  // A named database that stays connected remembers the wrong password.
  TTalcDatabase db;
  db.SetDatabaseName("thes");
  db.SetFileName(path);
  // Keeps the connection, and the password remembered with it, alive through the failed opens that
  // follow.
  db.SetKeepConnection(true);
  db.Open();
  first.SetDatabaseName("thes");
  first.SetTableName("table");
  EXPECT_THROW(first.Open(), EAbort);  // the script has no answer left: cancelled
  db.ApplyPassword("wrong");
  EXPECT_EQ(DatabaseErrorOf([&] { first.Open(); }), "Access denied");
  second.SetDatabaseName("thes");
  second.SetTableName("table");
  EXPECT_EQ(DatabaseErrorOf([&] { second.Open(); }), "Access denied");
  // The two questions are the one for the temporary database and the cancelled one; the two denied
  // opens after ApplyPassword added none.
  EXPECT_EQ(login.asked.size(), 2u);  // the remembered password was retried silently
  // Replaces the wrong password on the live connection and is tested at once, so the next open
  // finds access already granted.
  db.ApplyPassword("secret");
  second.Open();
  EXPECT_TRUE(second.FindByValues("words", std::string("happy")));
  EXPECT_EQ(second.FieldByName("synonyms").AsString(), "glad\r\nmerry");
}

// A file in the old encryption opens, with one warning a connection that
// it is not protected; one keyed by Argon2id opens without.
TEST_F(DatabaseTest, TheOldEncryptionIsWarnedOfOnceAConnection) {
  std::vector<std::string> warnings;
  const TWarningHandler previous =
      SetWarningHandler([&](const std::string& message) { warnings.push_back(message); });
  const std::string legacy = MakeEncrypted();
  testing::TThesaurusShape shape;
  shape.options = testing::EncryptedOptions("Twofish", 1, "secret", true);
  shape.password = "secret";
  TDatabaseDesign keyed;
  keyed.options = shape.options;
  // Fills in the options and the key for the new form, at the least cost so that the test stays
  // quick; both are then copied to the shape.
  SetDesignPassword(keyed, "secret", false, dataproc::kLeastKdfCost);
  shape.options = keyed.options;
  shape.key = keyed.key;
  const std::string protectedFile = Make(shape);
  {
    // One answer for each file: the second table shares the first one's connection and asks
    // nothing.
    TScriptedLogin login({std::string("secret"), std::string("secret")});
    TTalcTable first, second, third;
    OpenOn(first, legacy);
    OpenOn(second, legacy);  // the same connection
    // Comparing the whole list checks the wording and also that two opens on one connection gave a
    // single warning.
    EXPECT_EQ(warnings, std::vector<std::string>{legacy +
                                                 " uses the old encryption, whose key anyone who "
                                                 "can read the file can work out: it does not "
                                                 "protect the data; 'talcdb rekey " +
                                                 legacy + "' moves it to the new form"});
    OpenOn(third, protectedFile);
    EXPECT_TRUE(third.FindByValues("words", std::string("happy")));
    EXPECT_EQ(third.FieldByName("synonyms").AsString(), "glad\r\nmerry");
    EXPECT_EQ(warnings.size(), 1u);
  }
  // The handler refers to the local list of warnings, so it must not stay installed after the test
  // returns.
  SetWarningHandler(previous);
}

TEST_F(DatabaseTest, CancelAbortsSilentlyAndLeavesNothingOpen) {
  const std::string path = MakeEncrypted();
  // An entry without a value stands for a user who cancels the dialog.
  TScriptedLogin login({std::nullopt});
  TTalcTable table;
  EXPECT_THROW(OpenOn(table, path), EAbort);
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.Database(), nullptr);
  EXPECT_EQ(DefaultSession().FindDatabase(path), nullptr);
}

TEST_F(DatabaseTest, NoLoginHandlerCountsAsCancelled) {
  const std::string path = MakeEncrypted();
  const TLoginHandler previous = SetLoginHandler({});
  TTalcTable table;
  // Without a handler there is no password to try, so CheckAccess aborts just as it does on a
  // cancel.
  EXPECT_THROW(OpenOn(table, path), EAbort);
  SetLoginHandler(previous);
}

TEST_F(DatabaseTest, SessionPasswordsAreTriedBeforeTheDialog) {
  const std::string path = MakeEncrypted();
  // Declared before the table, so it is destroyed after it: a session has to outlive the databases
  // registered in it.
  TTalcSession session;
  session.SetSessionName("WithPasswords");
  session.AddPassword("first guess");
  session.AddPassword("secret");
  // The scripted answer is wrong, so the open could not succeed by way of the dialog.
  TScriptedLogin login({std::string("wrong")});
  TTalcTable table;
  table.SetSessionName("WithPasswords");
  OpenOn(table, path);
  EXPECT_TRUE(login.asked.empty());
  EXPECT_TRUE(table.FindByValues("words", std::string("walk")));
}

TEST_F(DatabaseTest, EveryCipherAndModeOpensAfterTheLoginAndReadsTheSameRecords) {
  const char* ciphers[] = {"Blowfish", "Twofish", "Gost"};
  // Three ciphers, five modes and compression off or on make 30 files, each with its own path and
  // so its own login.
  for (const char* cipher : ciphers)
    for (std::uint8_t mode = 0; mode <= 4; ++mode)
      for (bool compressed : {false, true}) {
        SCOPED_TRACE(std::string(cipher) + " mode " + std::to_string(mode) +
                     (compressed ? " compressed" : ""));
        const std::string path = MakeEncrypted(cipher, mode, compressed);
        const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
        const std::string raw(bytes.begin(), bytes.end());
        EXPECT_EQ(raw.find("stroll along"), std::string::npos);
        TScriptedLogin login({std::string("secret")});
        TTalcTable table;
        OpenOn(table, path);
        EXPECT_EQ(login.asked.size(), 1u);
        ASSERT_TRUE(table.FindByValues("words", std::string("walk")));
        EXPECT_EQ(table.FieldByName("synonyms").AsString(), "stroll along the river");
        // The word is stored in lower case, and this search tells the two cases apart.
        EXPECT_FALSE(table.FindByValues("words", std::string("Walk")));
      }
}

TEST_F(DatabaseTest, CompressedMemosReadBack) {
  testing::TThesaurusShape shape;
  shape.options.SetCompression(true, "ZLIB");
  const std::string path = dir_.File("zip.tdb");
  const std::string long_memo(5000, 'x');
  const std::string plain = dir_.File("plain.tdb");
  testing::WriteThesaurus(path, {{"long", long_memo}, {"short", "a\r\nb"}}, shape);
  testing::WriteThesaurus(plain, {{"long", long_memo}, {"short", "a\r\nb"}});
  // 5000 equal characters shrink to a small fraction, so a saving of more than 4000 bytes leaves
  // room for the overhead of the format.
  EXPECT_LT(testing::ReadFileBytes(path).size() + 4000, testing::ReadFileBytes(plain).size());
  TTalcTable table;
  OpenOn(table, path);
  ASSERT_TRUE(table.FindByValues("words", std::string("long")));
  EXPECT_EQ(table.FieldByName("synonyms").AsString(), long_memo);
  ASSERT_TRUE(table.FindByValues("words", std::string("short")));
  EXPECT_EQ(table.FieldByName("synonyms").AsString(), "a\r\nb");
}

TEST_F(DatabaseTest, ConnectionPropertiesChangeOnlyWhileDisconnected) {
  const std::string path = Make();
  TTalcDatabase db;
  // The component name becomes the prefix of errors raised with the component, as in "DB1:
  // Database name missing".
  db.SetName("DB1");
  EXPECT_EQ(DatabaseErrorOf([&] { db.Open(); }), "DB1: Database name missing");
  EXPECT_EQ(DatabaseErrorOf([&] { db.IsEncrypted(); }),
            "DB1: Cannot perform this operation on a closed database");
  db.SetDatabaseName("main");
  db.SetFileName(path);
  db.Open();
  EXPECT_FALSE(db.IsEncrypted());
  EXPECT_EQ(db.TableNames(), std::vector<std::string>{"table"});
  const std::string open = "DB1: Cannot perform this operation on an open database";
  // Each value differs from the present one, because some setters return early on an equal value,
  // before they check for an open connection.
  const std::function<void()> changes[] = {
      [&] { db.SetDatabaseName("other"); }, [&] { db.SetFileName("x.tdb"); },
      [&] { db.SetMediumType(mtMemory); },  [&] { db.SetExclusive(true); },
      [&] { db.SetReadOnly(true); },        [&] { db.SetSessionName("Other"); },
  };
  for (const auto& change : changes) EXPECT_EQ(DatabaseErrorOf(change), open);
  db.Close();
  db.SetReadOnly(true);
  db.Open();
  // There is no "DB1: " here, since CheckWritable raises its error without naming the component.
  EXPECT_EQ(DatabaseErrorOf([&] { db.CheckWritable(); }), "Cannot modify a read-only database");

  TTalcDatabase twin;
  twin.SetName("DB2");
  // Names clash regardless of case. The first database is not a temporary one, so it does not give
  // its name up.
  EXPECT_EQ(DatabaseErrorOf([&] { twin.SetDatabaseName("MAIN"); }),
            "DB2: Duplicate database name 'MAIN'");
}

TEST_F(DatabaseTest, DisconnectingClosesTheAttachedDatasets) {
  const std::string path = Make();
  TTalcDatabase db;
  db.SetDatabaseName("thes");
  db.SetFileName(path);
  TTalcTable table(&db);  // takes the database's names
  EXPECT_EQ(table.DatabaseName(), "thes");
  table.SetTableName("table");
  table.Open();
  EXPECT_TRUE(db.Connected());
  db.Close();
  EXPECT_FALSE(table.Active());
  // Closing detached the table, so the open below has to find the database again by its name.
  EXPECT_EQ(db.AttachedDataSetCount(), 0);
  // Named databases disconnect (not free) at the last close.
  table.Open();
  table.Close();
  EXPECT_FALSE(db.Connected());
  EXPECT_EQ(DefaultSession().FindDatabase("thes"), &db);
}

// Stands in for the program's timers: it keeps each callback with its interval and runs none by
// itself, so the test decides when a tick happens.
class TFakeScheduler : public TTimerScheduler {
 public:
  int Start(std::int32_t intervalMs, std::function<void()> tick) override {
    running[++next] = {intervalMs, std::move(tick)};
    return next;
  }
  void Stop(int id) override { running.erase(id); }
  std::map<int, std::pair<std::int32_t, std::function<void()>>> running;
  int next = 0;
};

TEST_F(DatabaseTest, AutoFlushRunsOnTheProgramsScheduler) {
  TFakeScheduler scheduler;
  TTimerScheduler* previous = SetTimerScheduler(&scheduler);
  const std::string path = Make();
  {
    TTalcDatabase db;
    db.SetDatabaseName("flushing");
    db.SetFileName(path);
    db.SetAutoFlushInterval(500);
    EXPECT_TRUE(scheduler.running.empty());  // nothing until AutoFlush is on
    db.SetAutoFlush(true);
    ASSERT_EQ(scheduler.running.size(), 1u);
    EXPECT_EQ(scheduler.running.begin()->second.first, 500);
    // Changing the interval of a running timer must replace it: still one entry, now with 250
    // instead of 500.
    db.SetAutoFlushInterval(250);
    ASSERT_EQ(scheduler.running.size(), 1u);
    EXPECT_EQ(scheduler.running.begin()->second.first, 250);
    scheduler.running.begin()->second.second();  // a tick while disconnected does nothing
    db.Open();
    scheduler.running.begin()->second.second();
    EXPECT_TRUE(db.FileIO()->IsFlushed());
    db.SetAutoFlush(false);
    EXPECT_TRUE(scheduler.running.empty());
    // Switched on once more so that the destructor has a running timer to stop.
    db.SetAutoFlush(true);
  }
  EXPECT_TRUE(scheduler.running.empty());  // the timer stops with its database
  SetTimerScheduler(previous);
}

// A batch of writes through the API is one transaction: rolled back it
// leaves the file as it was, committed it is there for the next opener;
// meanwhile no other opener can read a half of it.
TEST_F(DatabaseTest, ATransactionIsWrittenWholeOrNotAtAll) {
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    const std::string path = Make();
    // Taken before the table opens the file; a rollback has to bring back exactly these bytes.
    const std::vector<std::uint8_t> before = testing::ReadFileBytes(path);
    TTalcTable table;
    OpenOn(table, path);
    TTalcDatabase& database = *table.Database();
    database.StartTransaction();
    EXPECT_TRUE(database.InTransaction());
    for (const char* word : {"apple", "zebra"}) {
      table.Append();
      table.FieldByName("words").SetAsString(word);
      table.FieldByName("synonyms").SetAsString(std::string(word) + " and more");
      table.Post();
    }
    // Besides the two new records, an existing one is changed, so that a rollback must restore old
    // content and not just drop additions.
    ASSERT_TRUE(table.FindByValues("words", std::string("happy")));
    table.Edit();
    table.FieldByName("synonyms").SetAsString("content");
    table.Post();
    // The lock is held for as long as the batch runs, so few retries with a short wait let the
    // expected timeout come quickly.
    struct TShortWait : TTalcDBFileIOOwner {
      std::int32_t LockRetryCount() const override { return 2; }
      std::int32_t LockWaitTime() const override { return 1; }
    } shortWait;
    TTalcDBFileIO other(&shortWait);
    // Its journal is there, and its writer holds the lock: the opener
    // opens, and waits for the lock to read.
    EXPECT_EQ(DatabaseErrorOf([&] { other.Open(path, mtDisk, true, false); }), "");
    EXPECT_EQ(DatabaseErrorOf([&] { other.Lock(); }), "Wait for unlock time out");
    if (commit)
      database.Commit();
    else
      database.Rollback();
    EXPECT_FALSE(database.InTransaction());
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    // Two records plus two appended make 4 after a commit. The same open table shows 2 after a
    // rollback, because Rollback refreshes the attached datasets.
    EXPECT_EQ(table.RecordCount(), commit ? 4 : 2);
    ASSERT_TRUE(table.FindByValues("words", std::string("happy")));
    EXPECT_EQ(table.FieldByName("synonyms").AsString(), commit ? "content" : "glad\r\nmerry");
    if (!commit) {
      EXPECT_EQ(testing::ReadFileBytes(path), before);
    }
    // As the last table on the path, its close frees the temporary database, so the next open
    // reads the file through a new connection. The database reference must not be used from here
    // on.
    table.Close();
    TTalcTable again;
    OpenOn(again, path);
    EXPECT_EQ(again.RecordCount(), commit ? 4 : 2);
  }
}

}  // namespace
}  // namespace talcdb
