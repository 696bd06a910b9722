// Several processes on one database file: writers append, change and delete
// records of their own while readers walk the table. Every operation that a
// writer saw succeed must be in the file at the end, exactly; no reader may
// see an error or a record whose memo does not belong to its key and number
// (a mix of two writes); `check` must find nothing. A writer that waits too
// long for the lock gets "Wait for unlock time out" and changes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dataproc/database_error.h"
#include "talcdb/dataset/talc_database.h"
#include "talcdb/dataset/talc_table.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/database_check.h"
#include "talcdb/format/file_stream.h"
#include "talcdb/format/messages.h"
#include "talcdb/storage/table_lock_scope.h"

namespace talcdb {
namespace {

namespace fs = std::filesystem;

constexpr int kWriters = 3;
constexpr int kOperations = 40;  // per writer
constexpr int kReaders = 2;

// The memo a record of key k and number n must hold; its length varies, so
// that changes move memos as well as keep them in place.
std::string MemoFor(const std::string& key, std::int64_t n) {
  std::string memo;
  const std::size_t length = 20 + static_cast<std::size_t>((n * 37) % 400);
  while (memo.size() < length) memo += key + "/" + std::to_string(n) + " ";
  memo.resize(length);
  return memo;
}

void OpenWords(TTalcTable& table, const std::string& path) {
  table.SetDatabaseName(path);
  table.SetTableName("words");
  table.SetIndexName("byk");
  table.Open();
}

// One writer's operations; each line of its log is one that succeeded
// ("A key n", "U key n", "D key") or failed ("F message").
void Writer(const std::string& path, int w, const std::string& log) {
  std::ofstream out(log);
  TTalcTable table;
  OpenWords(table, path);
  std::vector<std::string> mine;  // own live keys
  std::uint32_t random = 12345u + static_cast<std::uint32_t>(w);
  for (int i = 0; i < kOperations; ++i) {
    random = random * 1103515245u + 12345u;
    const int kind = mine.size() < 3 ? 0 : static_cast<int>((random >> 16) % 5);
    std::string key;
    std::int64_t n = w * 1000 + i;
    std::ostringstream done;
    try {
      if (kind <= 2) {
        key = "w" + std::to_string(w) + "-" + std::to_string(i);
        table.Append();
        table.FieldByName("k").SetAsString(key);
        table.FieldByName("n").SetAsString(std::to_string(n));
        table.FieldByName("memo").SetAsString(MemoFor(key, n));
        table.Post();
        mine.push_back(key);
        done << "A " << key << " " << n;
      } else {
        const std::size_t pick = (random >> 8) % mine.size();
        key = mine[pick];
        if (!table.FindByValues("k", key)) {
          out << "X " << key << " not found\n";
          continue;
        }
        if (kind == 3) {
          table.Edit();
          table.FieldByName("n").SetAsString(std::to_string(n));
          table.FieldByName("memo").SetAsString(MemoFor(key, n));
          table.Post();
          done << "U " << key << " " << n;
        } else {
          table.Delete();
          mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(pick));
          done << "D " << key;
        }
      }
      out << done.str() << "\n";
    } catch (const dataproc::EDatabaseError& e) {
      out << "F " << e.what() << "\n";
      if (table.State() != dsBrowse) table.Cancel();
    }
    out.flush();
  }
}

// Walks the table until the stop file appears; its log says "R walks errors",
// then one line per error. Walks cut short by a lock wait that ran out are
// neither.
void Reader(const std::string& path, int r, const std::string& stop, const std::string& log) {
  int walks = 0;
  std::vector<std::string> errors;
  TTalcTable kept;  // one table that refreshes, as the program's panel does
  // Opening takes the lock too; with writers that commit (and sync) back
  // to back on a loaded machine its wait may run out, and it is tried again.
  for (int attempt = 0; !kept.Active(); ++attempt) {
    try {
      OpenWords(kept, path);
    } catch (const dataproc::EDatabaseError& e) {
      if (std::string(e.what()) != kMsgLockTimeOut || attempt == 20) {
        errors.push_back(std::string("open: ") + e.what());
        break;
      }
    } catch (const std::exception& e) {
      errors.push_back(std::string("open: ") + e.what());
      break;
    }
  }
  // At least one walk of each kind even when the writers finish first (a
  // loaded machine may start the reader late).
  while ((walks < 2 || !fs::exists(stop)) && errors.size() < 10) {
    try {
      TTalcTable fresh;  // and one opened for each walk, as the tool does
      TTalcTable* table = &kept;
      if ((walks + r) % 2 == 0) {
        OpenWords(fresh, path);
        table = &fresh;
      } else {
        kept.Refresh();
      }
      std::string previous;
      for (table->First(); !table->Eof(); table->Next()) {
        const std::string key = table->FieldByName("k").AsString();
        const std::int64_t n = table->FieldByName("n").AsInteger();
        if (table->FieldByName("memo").AsString() != MemoFor(key, n))
          errors.push_back("memo of " + key + " does not belong to it");
        if (!previous.empty() && !(previous < key))
          errors.push_back("order: " + previous + " before " + key);
        previous = key;
      }
      ++walks;
    } catch (const dataproc::EDatabaseError& e) {
      // A lock wait that ran out (a loaded machine, writers in a row) fails
      // the walk, as it may fail a writer's operation; anything else is an
      // error.
      if (std::string(e.what()) != kMsgLockTimeOut) errors.push_back(e.what());
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
  }
  std::ofstream out(log);
  out << "R " << walks << " " << errors.size() << "\n";
  for (const std::string& e : errors) out << e << "\n";
}

TEST(MultiProcess, WritersAndReadersShareOneFile) {
  const fs::path dir =
      fs::temp_directory_path() / ("multi_process_test_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "shared.tdb").string();
  TDatabaseDesign design;
  design.tables.push_back(
      {"words",
       {{"k", ftString, 20, false}, {"n", ftInteger, 0, false}, {"memo", ftMemo, 0, false}},
       {{"byk", 1 << layout::kTiPrimaryBit, {0}, 0, 0}, {"byn", 0, {1}, 0, 0}}});
  CreateDatabaseFile(path, design);
  const std::string stop = (dir / "stop").string();

  std::vector<pid_t> writers, readers;
  auto spawn = [](const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        body();
      } catch (...) {
        _exit(3);
      }
      _exit(0);
    }
    return pid;
  };
  for (int r = 0; r < kReaders; ++r)
    readers.push_back(
        spawn([&, r] { Reader(path, r, stop, (dir / ("reader" + std::to_string(r))).string()); }));
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(
        spawn([&, w] { Writer(path, w, (dir / ("writer" + std::to_string(w))).string()); }));
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::ofstream(stop) << "";
  for (pid_t pid : readers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // What the writers' logs say the file must hold.
  std::map<std::string, std::int64_t> expected;
  int succeeded = 0;
  for (int w = 0; w < kWriters; ++w) {
    std::ifstream in(dir / ("writer" + std::to_string(w)));
    std::string op, key;
    while (in >> op) {
      if (op == "F" || op == "X") {
        std::string rest;
        std::getline(in, rest);
        // Only a lock wait that ran out may fail an operation.
        EXPECT_EQ(op + rest, "F Wait for unlock time out") << "writer " << w;
        continue;
      }
      std::int64_t n = 0;
      in >> key;
      if (op != "D") in >> n;
      ++succeeded;
      if (op == "D")
        expected.erase(key);
      else
        expected[key] = n;
    }
  }
  EXPECT_GT(succeeded, kWriters * kOperations / 2);

  for (int r = 0; r < kReaders; ++r) {
    std::ifstream in(dir / ("reader" + std::to_string(r)));
    std::string tag;
    int walks = -1, errors = -1;
    in >> tag >> walks >> errors;
    EXPECT_GT(walks, 0) << "reader " << r;
    EXPECT_EQ(errors, 0) << "reader " << r << ": "
                         << std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::map<std::string, std::int64_t> found;
  {
    TTalcTable table;
    OpenWords(table, path);
    for (table.First(); !table.Eof(); table.Next()) {
      const std::string key = table.FieldByName("k").AsString();
      found[key] = table.FieldByName("n").AsInteger();
      EXPECT_EQ(table.FieldByName("memo").AsString(), MemoFor(key, found[key])) << key;
    }
  }
  EXPECT_EQ(found, expected);

  TTalcDBFileIO file;
  file.Open(path, mtDisk, true, false);
  EXPECT_EQ(CheckDatabase(file).problems, std::vector<std::string>{});
  file.Close();
  fs::remove_all(dir);
}

// A new file with one table "words" (k, n, memo) and its index "byk" on k
// (primary unless said otherwise), in a folder of its own that goes with it.
struct TWordsFile {
  // vouched: a UTF-8 file that records its collator's version, so that its
  // index chains are taken as they are, not checked as the table loads.
  TWordsFile(const std::string& name, std::uint8_t indexOptions = 1 << layout::kTiPrimaryBit,
             bool vouched = false)
      : dir(fs::temp_directory_path() / ("multi_process_" + name + "_" + std::to_string(getpid()))),
        path((dir / (name + ".tdb")).string()) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    TDatabaseDesign design;
    if (vouched) {
      design.extension.emplace();
      design.extension->collatorVersion = CollationFor(*design.extension).Version();
    }
    design.tables.push_back(
        {"words",
         {{"k", ftString, 20, false}, {"n", ftInteger, 0, false}, {"memo", ftMemo, 0, false}},
         {{"byk", indexOptions, {0}, 0, 0}}});
    CreateDatabaseFile(path, design);
  }
  ~TWordsFile() { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};

TEST(MultiProcess, ALockWaitThatRunsOutChangesNothing) {
  const TWordsFile words("lock");
  const std::string& path = words.path;
  auto bytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  TTalcTable table;
  OpenWords(table, path);
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    TTalcDBFileIO file;
    file.Open(path, mtDisk, false, false);
    file.Lock();
    char c = 1;
    (void)!write(ready[1], &c, 1);
    (void)!read(release[0], &c, 1);
    file.Unlock();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const std::string before = bytes();
  std::string message;
  try {
    table.AppendRecord({std::string("late"), std::int64_t{1}, std::string("memo")});
  } catch (const dataproc::EDatabaseError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "Wait for unlock time out");
  EXPECT_EQ(bytes(), before);
  if (table.State() != dsBrowse) table.Cancel();
  (void)!write(release[1], &c, 1);
  int status = 0;
  waitpid(holder, &status, 0);
  // Once the lock is free, the same record goes in.
  table.AppendRecord({std::string("late"), std::int64_t{1}, std::string("memo")});
  table.Refresh();
  EXPECT_EQ(table.RecordCount(), 1);
}

// Two openers of one file in one process: two database components, each
// with its own file object and lock, and a table "words" open on each
// (in the order of indexName, or in its default order).
struct TTwoOpeners {
  TTwoOpeners(const std::string& path, const std::string& indexName) {
    firstDb.SetDatabaseName("first");
    firstDb.SetFileName(path);
    secondDb.SetDatabaseName("second");
    secondDb.SetFileName(path);
    for (auto [table, name] : {std::pair{&one, "first"}, std::pair{&two, "second"}}) {
      table->SetDatabaseName(name);
      table->SetTableName("words");
      table->SetIndexName(indexName);
      table->Open();
    }
  }
  ~TTwoOpeners() {
    one.Close();
    two.Close();
    firstDb.SetConnected(false);
    secondDb.SetConnected(false);
  }
  TTalcDatabase firstDb, secondDb;
  TTalcTable one, two;
};

// The keys of a table's records in its order.
std::vector<std::string> Keys(TTalcTable& t) {
  std::vector<std::string> seen;
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName("k").AsString());
  return seen;
}

// Two openers of one file in one process, each with its own file object:
// what one writes, the other's next write or Refresh sees; a record the
// other deleted cannot be changed behind its back.
TEST(MultiProcess, EachOpenerSeesTheOthersWrites) {
  const TWordsFile file("openers");
  TTwoOpeners openers(file.path, "byk");
  TTalcTable& one = openers.one;
  TTalcTable& two = openers.two;
  ASSERT_NE(one.Database(), two.Database());
  one.AppendRecord({std::string("b"), std::int64_t{1}, MemoFor("b", 1)});
  // The second took no slot of its own view: both records are there.
  two.AppendRecord({std::string("a"), std::int64_t{2}, MemoFor("a", 2)});
  EXPECT_EQ(Keys(two), (std::vector<std::string>{"a", "b"}));
  one.Refresh();
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"a", "b"}));

  // The first stands on "b" when the second deletes it; its next search
  // would see that "b" is gone.
  ASSERT_TRUE(one.FindByValues("k", std::string("b")));
  ASSERT_TRUE(two.FindByValues("k", std::string("b")));
  two.Delete();
  one.Edit();
  one.FieldByName("n").SetAsString("5");
  std::string message;
  try {
    one.Post();
  } catch (const dataproc::EDatabaseError& e) {
    message = e.what();
    one.Cancel();
  }
  EXPECT_EQ(message, "Record was deleted by another user");
  EXPECT_FALSE(one.FindByValues("k", std::string("b")));
  one.Refresh();
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"a"}));

  TTalcDBFileIO check;
  check.Open(file.path, mtDisk, true, false);
  EXPECT_EQ(CheckDatabase(check).problems, std::vector<std::string>{});
  check.Close();
}

// Appends a record of each key (n 1) through a table of its own.
void AppendWords(const std::string& path, std::initializer_list<const char*> keys) {
  TTalcTable seed;
  seed.SetDatabaseName(path);
  seed.SetTableName("words");
  seed.Open();
  for (const char* k : keys) seed.AppendRecord({std::string(k), std::int64_t{1}, MemoFor(k, 1)});
}

// A table reads its index tabs as it opens but builds an index's order only
// when the index is first used: by then the order must hold what another
// opener wrote since, and what this one wrote.
TEST(MultiProcess, AnIndexFirstUsedAfterWritesHoldsThem) {
  const TWordsFile file("late_index", 0);  // not primary: slot order by default
  AppendWords(file.path, {"m", "d", "t"});
  TTwoOpeners openers(file.path, "");  // the index is not used yet
  openers.two.AppendRecord({std::string("a"), std::int64_t{2}, MemoFor("a", 2)});
  TTalcTable& one = openers.one;
  one.First();
  ASSERT_EQ(one.FieldByName("k").AsString(), "m");
  one.Delete();  // a write of its own
  one.SetIndexName("byk");
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"a", "d", "t"}));
}

// A filter whose range is found along an index that no list holds yet
// sees every write that its cursor has seen: another opener's (after a
// refresh), and one of its own.
TEST(MultiProcess, AFilterAlongAnUnbuiltIndexSeesEveryWriteBeforeIt) {
  const TWordsFile file("late_filter", 0, true);  // slot order by default
  AppendWords(file.path, {"m", "d", "t"});
  TTwoOpeners openers(file.path, "");
  TTalcTable& one = openers.one;
  openers.two.AppendRecord({std::string("a"), std::int64_t{2}, MemoFor("a", 2)});
  one.Refresh();
  one.SetFilter("k >= 'a' AND k < 'n'");
  one.SetFiltered(true);
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"m", "d", "a"}));
  EXPECT_LT(one.FilterRecordsRead(), 4);
  one.SetFiltered(false);
  one.First();
  ASSERT_EQ(one.FieldByName("k").AsString(), "m");
  one.Delete();
  one.AppendRecord({std::string("c"), std::int64_t{3}, MemoFor("c", 3)});
  one.SetFiltered(true);
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"d", "a", "c"}));
  one.SetFiltered(false);
  openers.two.AppendRecord({std::string("b"), std::int64_t{4}, MemoFor("b", 4)});
  one.Refresh();
  one.SetFiltered(true);
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"d", "a", "c", "b"}));
}

// Lookups keep what they read while nothing changes, yet the next lookup
// sees a write that another process made since: one that locks per lookup
// at once, a batch that holds the lock when it lets the waiting writer in.
TEST(MultiProcess, TheNextLockSeesAnotherProcesssWrite) {
  const TWordsFile words("next");
  const std::string& path = words.path;
  // A child process that appends key, or deletes it, when the parent says
  // go (a byte on a pipe; it opens and finds first); its exit status says
  // whether it did.
  struct TChild {
    pid_t pid = -1;
    int go = -1;
  };
  const auto inChild = [&](const std::string& key, bool append) {
    int ready[2], go[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    if (pid != 0) {
      char c = 0;
      close(ready[1]);
      close(go[0]);
      EXPECT_EQ(read(ready[0], &c, 1), 1);
      close(ready[0]);
      return TChild{pid, go[1]};
    }
    int status = 1;
    try {
      // A database of its own: the one inherited from the parent shares its
      // open file, and with it the parent's lock.
      TTalcDatabase database;
      database.SetDatabaseName("child");
      database.SetFileName(path);
      TTalcTable table;
      table.SetDatabaseName("child");
      table.SetTableName("words");
      table.SetIndexName("byk");
      table.Open();
      const bool found = table.FindByValues("k", key);
      char c = 1;
      (void)!write(ready[1], &c, 1);
      (void)!read(go[0], &c, 1);
      if (append) {
        table.AppendRecord({key, std::int64_t{7}, MemoFor(key, 7)});
        status = 0;
      } else if (found) {
        table.Delete();
        status = 0;
      }
      table.Close();
      database.SetConnected(false);
    } catch (...) {
    }
    _exit(status);
  };
  const auto exitStatus = [](pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto go = [](TChild& child) {
    const char c = 1;
    EXPECT_EQ(write(child.go, &c, 1), 1);
    close(child.go);
  };

  TTalcTable reader;
  OpenWords(reader, path);
  EXPECT_FALSE(reader.FindByValues("k", std::string("a")));
  TChild first = inChild("a", true);
  go(first);
  ASSERT_EQ(exitStatus(first.pid), 0);
  ASSERT_TRUE(reader.FindByValues("k", std::string("a")));
  EXPECT_EQ(reader.FieldByName("memo").AsString(), MemoFor("a", 7));

  auto* stream = dynamic_cast<TTalcDBFileStream*>(reader.Database()->FileIO()->Stream());
  ASSERT_NE(stream, nullptr);
  for (const bool append : {true, false}) {
    SCOPED_TRACE(append ? "append" : "delete");
    const std::string key = append ? "b" : "a";
    TChild writer = inChild(key, append);
    {
      TTableLockScope batch(*reader.TableStorage());
      go(writer);
      // The writer waits for the batch and says so (a shared lock on byte 2).
      for (int i = 0; i < 500 && !stream->LockedByOthers(2, 1); ++i) usleep(10000);
      ASSERT_TRUE(stream->LockedByOthers(2, 1));
      EXPECT_EQ(reader.FindByValues("k", key), !append);  // nothing changed yet
      int status = 0;
      EXPECT_EQ(waitpid(writer.pid, &status, WNOHANG), 0);
      batch.Renew();  // lets the writer in and catches up
      EXPECT_EQ(reader.FindByValues("k", key), append);
    }
    EXPECT_EQ(exitStatus(writer.pid), 0);
  }
  EXPECT_EQ(reader.RecordCount(), 1);
  reader.Close();

  TTalcDBFileIO file;
  file.Open(path, mtDisk, true, false);
  EXPECT_EQ(CheckDatabase(file).problems, std::vector<std::string>{});
  file.Close();
}

}  // namespace
}  // namespace talcdb
