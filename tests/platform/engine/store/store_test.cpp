// The store keeps typed values across reopen, reads defaults for absent or mistyped keys, and keeps text verbatim.
#include "platform/engine/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/engine/base/log.h"
#include "tests/platform/engine/store/temp_folder.h"

namespace {

using engine::Store;
using engine::StoreType;
using engine::StoreValue;
using engine::testing::TempFolder;

// Exercises the store on real files in a temporary folder, mostly by writing, closing, reopening
// and reading back, since only a second open shows that a value reached the disk. The fixture
// holds the folder, starts with a cleared log, and offers helpers that open the store, run SQL on
// its file through a separate connection and search the log for errors. Failures are provoked for
// real, with a competing write lock, a file size limit or file permissions, some of them in a
// forked child that reports by exit code. The last tests cover value parsing and the default
// folder without the fixture.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    // The log is shared by the whole process, so entries from an earlier test would otherwise
    // count in this one.
    engine::LogSink::clear();
    // With an empty path, exec would open progress.db in the working directory. A fatal failure in
    // SetUp keeps the test body from running.
    ASSERT_FALSE(dir.path().empty());
  }

  // A failed open is recorded but not fatal, because ASSERT cannot be used in a function that
  // returns a value. The caller gets null then and has to check before going on.
  std::unique_ptr<Store> open(const engine::StoreDef& def = {}) {
    Store::OpenResult r = Store::open(dir.path(), def);
    EXPECT_TRUE(r.store) << r.error;
    return std::move(r.store);
  }

  // Runs SQL on the store file through a second connection, as another process would.
  void exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "progress.db").c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // On success err stays null, which must not be streamed as a string; sqlite3_free accepts
    // null.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }

  static bool hasErrorContaining(std::string_view part) {
    for (const engine::LogEntry& e : engine::LogSink::entries()) {
      if (e.level == engine::LogLevel::Error && e.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Lives as long as the fixture, so every open within a test sees the same file, and stores local
  // to the test body are closed before the folder object is destroyed.
  TempFolder dir;
};

TEST_F(StoreTest, ValuesRoundTripAcrossReopen) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->path(), dir.path() / "progress.db");
    EXPECT_TRUE(store->setInt("TotalCash", 1400));
    EXPECT_TRUE(store->setInt("min", std::numeric_limits<int32_t>::min()));
    EXPECT_TRUE(store->setInt("max", std::numeric_limits<int32_t>::max()));
    EXPECT_TRUE(store->setFloat("Volume", 0.1f));
    EXPECT_TRUE(store->setFloat("tiny", FLT_TRUE_MIN));
    EXPECT_TRUE(store->setFloat("huge", -FLT_MAX));
    // Text that looks like a 64-bit integer must come back as the same text, not turned into a
    // number on the way.
    EXPECT_TRUE(store->setText("sysString", "-8584753710839117390"));
    EXPECT_TRUE(store->setText("empty", ""));
    EXPECT_TRUE(store->setInt("TotalCash", 1000));  // overwrite
  }
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("TotalCash"), 1000);
  EXPECT_EQ(store->getInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->getInt("max"), std::numeric_limits<int32_t>::max());
  // Exact comparison is right here: widening a float to SQLite's 8-byte REAL and narrowing it back
  // loses nothing, even for the denormal FLT_TRUE_MIN.
  EXPECT_EQ(store->getFloat("Volume"), 0.1f);
  EXPECT_EQ(store->getFloat("tiny"), FLT_TRUE_MIN);
  EXPECT_EQ(store->getFloat("huge"), -FLT_MAX);
  EXPECT_EQ(store->getText("sysString"), "-8584753710839117390");
  // getText also gives "" for an absent key, so only hasKey and find can tell a stored empty text
  // from a missing one.
  EXPECT_TRUE(store->hasKey("empty"));
  EXPECT_EQ(store->find("empty"), std::optional<StoreValue>(std::string()));

  const std::vector<engine::StoreEntry> entries = store->list();
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  // The order is by byte value, so capitals come before small letters: 'T' (84), 'V' (86), 'e'
  // (101). That puts TotalCash at index 0, Volume at 1 and sysString at 6, which the type checks
  // below rely on.
  const std::vector<std::string> expected = {"TotalCash", "Volume", "empty", "huge", "max", "min", "sysString", "tiny"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(entries[0].type(), StoreType::Int);
  EXPECT_EQ(entries[1].type(), StoreType::Float);
  EXPECT_EQ(entries[6].type(), StoreType::Text);
}

TEST_F(StoreTest, AbsentKeysReadDefaults) {
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("LevelUnlocked"), 0);
  EXPECT_EQ(store->getFloat("Senstivity"), 0.0f);
  EXPECT_EQ(store->getText("sysString"), "");
  EXPECT_FALSE(store->hasKey("LevelUnlocked"));
  EXPECT_FALSE(store->find("LevelUnlocked"));
  // Reading an absent key must not create it.
  EXPECT_TRUE(store->list().empty());
}

TEST_F(StoreTest, ReadingAnotherTypeGivesThatTypesDefault) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    store->setInt("i", 42);
    store->setFloat("f", 2.5f);
    store->setText("t", "42");
  }
  // Reopened so that the types checked below come from the file and not from the memory of the
  // store that wrote them.
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getFloat("i"), 0.0f);
  EXPECT_EQ(store->getText("i"), "");
  // 2.5 is not cut down to 2; another type reads as if the key were absent.
  EXPECT_EQ(store->getInt("f"), 0);
  EXPECT_EQ(store->getText("f"), "");
  EXPECT_EQ(store->getInt("t"), 0);  // never parsed as a number
  EXPECT_EQ(store->getFloat("t"), 0.0f);
  // A set may change the type a key holds; the old value no longer reads.
  EXPECT_TRUE(store->setText("i", "now text"));
  EXPECT_EQ(store->getInt("i"), 0);
  EXPECT_EQ(store->getText("i"), "now text");
}

TEST_F(StoreTest, TextAndKeysAreStoredVerbatim) {
  // Each text would be altered or misread by some shortcut: quotes and SQL fragments by pasting
  // values into a statement, % and _ by LIKE, ?1 and :name by parameter parsing. The text with a
  // NUL gives its length, 3 + 1 + 6 = 10, because a plain literal would end at the NUL.
  const std::vector<std::string> texts = {
      "it's \"quoted\"",
      "'); DROP TABLE kv; --",
      "x' OR '1'='1",
      "100% _wild_ \\ backslash",
      "línea ünïcødé — 日本語 🎯",
      "two\nlines\ttab",
      std::string("nul\0inside", 10),
      "?1 ?2 :name @p $v",
  };
  {
    auto store = open();
    ASSERT_TRUE(store);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_TRUE(store->setText(texts[i], texts[i])) << i;  // the text is also the key
    }
  }
  auto store = open();
  ASSERT_TRUE(store);
  // The count would fall short if two keys had been merged or one had been lost.
  ASSERT_EQ(store->list().size(), texts.size());
  for (const std::string& t : texts) EXPECT_EQ(store->getText(t), t);

  // The rows on disk hold the same bytes, under the same keys, and the table is still there.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "progress.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // Type 3 marks text rows, so this query also checks the type code written beside each value.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1 AND type = 3", -1, &stmt, nullptr), SQLITE_OK);
  for (const std::string& t : texts) {
    // The explicit length carries the bytes after an embedded NUL. SQLITE_STATIC makes no copy,
    // which works because t outlives the step that reads it.
    sqlite3_bind_text64(stmt, 1, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << t;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                          static_cast<size_t>(sqlite3_column_bytes(stmt, 0))),
              t);
    // A statement that has been stepped must be reset before a new value can be bound to it.
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(StoreTest, TamperedRowsReadAsDefaultsWithAWarning) {
  { ASSERT_TRUE(open()); }
  // The store opened and closed above has created the table. Its value column is ANY, so SQLite
  // accepts rows whose value does not fit their type code (1 int, 2 float, 3 text). 5000000000 is
  // above the int32 maximum of 2147483647, 1e300 is above the float maximum of about 3.4e38, and
  // 9e999 overflows to infinity.
  exec(
      "INSERT INTO kv VALUES('good', 1, 7);"
      "INSERT INTO kv VALUES('intAsText', 1, 'seven');"
      "INSERT INTO kv VALUES('intTooBig', 1, 5000000000);"
      "INSERT INTO kv VALUES('intAsReal', 1, 7.5);"
      "INSERT INTO kv VALUES('floatAsText', 2, '1.5');"
      "INSERT INTO kv VALUES('floatTooBig', 2, 1e300);"
      "INSERT INTO kv VALUES('floatInf', 2, 9e999);"
      "INSERT INTO kv VALUES('floatMinusInf', 2, -9e999);"
      "INSERT INTO kv VALUES('textAsInt', 3, 42);"
      "INSERT INTO kv VALUES('textAsBlob', 3, x'00ff');"
      "INSERT INTO kv VALUES('nullValue', 1, NULL);"
      "INSERT INTO kv VALUES('unknownType', 9, 1);");
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("good"), 7);
  for (const char* key : {"intAsText", "intTooBig", "intAsReal", "floatAsText", "floatTooBig", "floatInf",
                          "floatMinusInf", "textAsInt", "textAsBlob", "nullValue", "unknownType"}) {
    // A bad row counts as absent, so hasKey is false and every getter gives its own default,
    // including the one that matches the row's type code.
    EXPECT_FALSE(store->hasKey(key)) << key;
    EXPECT_EQ(store->getInt(key), 0) << key;
    EXPECT_EQ(store->getFloat(key), 0.0f) << key;
    EXPECT_EQ(store->getText(key), "") << key;
    bool warned = false;
    for (const auto& e : engine::LogSink::entries()) {
      // Searching for the key with its quotes makes the warning name exactly this key and not a
      // longer one that contains it.
      warned = warned || (e.level == engine::LogLevel::Warning &&
                          e.text.find(std::string("\"") + key + "\"") != std::string::npos);
    }
    EXPECT_TRUE(warned) << key;
  }
  // Writing repairs the row.
  EXPECT_TRUE(store->setInt("intAsText", 3));
  // Closed first, so the next open has to find the replaced row in the file, where 'seven' stood
  // under the same key.
  store.reset();
  EXPECT_EQ(open()->getInt("intAsText"), 3);
}

// Another connection holding the write lock, as another program on the same file would.
class WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would hold no lock until its first
    // statement ran.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() { release(); }
  void release() {
    // Makes a second call harmless, as when a test releases the lock early and the destructor runs
    // later.
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(StoreTest, AWriteThatMeetsALockIsKeptInMemoryAndSavedOnceTheLockIsGone) {
  engine::StoreDef def;
  // flush waits this long while the lock is held, so a short value keeps the test quick.
  def.busyTimeoutMs = 50;
  auto store = open(def);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setInt("TotalCash", 100));

  WriteLock lock(store->path());
  EXPECT_FALSE(store->setInt("TotalCash", 300));  // not on disk yet, so not reported as saved
  EXPECT_FALSE(store->setMany({{"LevelUnlocked", 2}, {"fresh", std::string("x")}}));
  EXPECT_EQ(store->getInt("TotalCash"), 300);  // the game goes on with the new values
  EXPECT_EQ(store->getText("fresh"), "x");
  // Sorted by byte value like list(), with both the single set and the batch waiting.
  EXPECT_EQ(store->pendingKeys(), (std::vector<std::string>{"LevelUnlocked", "TotalCash", "fresh"}));
  int warnings = 0;
  for (const engine::LogEntry& e : engine::LogSink::entries())
    warnings += e.level == engine::LogLevel::Warning && e.text.find(store->path().string()) != std::string::npos;
  EXPECT_EQ(warnings, 3);  // one per key that started waiting
  // TotalCash is already waiting, so the new value takes the place of 300 and the number of
  // waiting keys stays at three.
  EXPECT_FALSE(store->setInt("TotalCash", 500));
  EXPECT_EQ(store->pendingKeys().size(), 3u);
  EXPECT_FALSE(store->retryPending());
  EXPECT_FALSE(store->flush());  // waits busyTimeoutMs, then names every unsaved key
  EXPECT_TRUE(hasErrorContaining("\"LevelUnlocked\", \"TotalCash\", \"fresh\""));

  lock.release();
  // The first retry after the release writes all three keys, and closing the store below then lets
  // the reopen read them from the file.
  EXPECT_TRUE(store->retryPending());
  EXPECT_TRUE(store->pendingKeys().empty());
  store.reset();
  store = open(def);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("TotalCash"), 500);  // the newest value, not the first one that waited
  EXPECT_EQ(store->getInt("LevelUnlocked"), 2);
  EXPECT_EQ(store->getText("fresh"), "x");
}

TEST_F(StoreTest, WaitingKeysGoOutWithTheNextSetOrWhenTheStoreCloses) {
  engine::StoreDef def;
  def.busyTimeoutMs = 50;
  // Both passes use the same folder, so the second one starts with the 8 that the first one saved.
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "saved at close" : "saved with the next set");
    auto store = open(def);
    ASSERT_TRUE(store);
    {
      WriteLock lock(store->path());
      // The values differ so that the second pass cannot succeed on the 8 left by the first: it
      // must find its own 7.
      EXPECT_FALSE(store->setInt("TotalCash", closeFirst ? 7 : 8));
    }
    if (!closeFirst) {
      // Setting an unrelated key takes the waiting TotalCash along, now that the lock is gone.
      EXPECT_TRUE(store->setInt("Other", 1));
      EXPECT_TRUE(store->pendingKeys().empty());
    }
    // In the closeFirst pass nothing has been written since the lock went away, so closing is the
    // last chance to save the 7.
    store.reset();
    EXPECT_EQ(open(def)->getInt("TotalCash"), closeFirst ? 7 : 8);
  }
}

TEST_F(StoreTest, ABatchIsRefusedWholeWhenOneValueIsBad) {
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setInt("TotalCash", 100));
  // The good value comes first, so a store that applied entries one by one would already hold 300
  // when it met the NaN.
  EXPECT_FALSE(store->setMany({{"TotalCash", 300}, {"Volume", std::nanf("")}}));
  EXPECT_FALSE(store->setMany({{"TotalCash", 300}, {"", 1}}));
  EXPECT_EQ(store->getInt("TotalCash"), 100);
  // TotalCash appears twice, with 300 and then 350, which is allowed and not treated as a bad
  // batch.
  EXPECT_TRUE(store->setMany({{"TotalCash", 300}, {"LevelUnlocked", 1}, {"TotalCash", 350}}));
  store.reset();
  store = open();
  EXPECT_EQ(store->getInt("TotalCash"), 350);  // a key given twice keeps the later value
  EXPECT_EQ(store->getInt("LevelUnlocked"), 1);
}

TEST_F(StoreTest, AWriteThatFailsForAnotherReasonLogsItAndKeepsThePreviousValue) {
  // A file size limit (ulimit -f) in a child process: with SIGXFSZ ignored, the write fails with EFBIG.
  ASSERT_TRUE(open()->setInt("TotalCash", 100));
  // The store used above was a temporary and is already closed, so no connection is carried across
  // the fork. The child also keeps the limit and the ignored signal away from the other tests.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's own connection: SQLite connections do not survive a fork.
    std::unique_ptr<Store> store = Store::open(dir.path()).store;
    if (!store) _exit(9);
    std::signal(SIGXFSZ, SIG_IGN);
    // At zero, any write to a regular file fails. The limit is set after the open, which may
    // itself need to write.
    const rlimit limit{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    const bool saved = store->setText("big", std::string(64 * 1024, 'x'));
    const bool logged = hasErrorContaining("\"big\"") && hasErrorContaining(store->path().string());
    // Unlike a write that meets a lock, this one is not kept for later: the key stays absent, the
    // old value still reads and nothing is pending.
    const bool kept = !store->hasKey("big") && store->getInt("TotalCash") == 100 && store->pendingKeys().empty();
    // A failed EXPECT in the child would not reach the parent, so the result travels as an exit
    // code, with the first problem found deciding it. _exit also skips the destructors and exit
    // handlers copied from the parent.
    _exit(saved ? 11 : !logged ? 12 : !kept ? 13 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // An exit status has meaning only if the child ended by itself, so this is checked before the
  // code is read.
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "9 open, 10 setrlimit, 11 saved, 12 not logged, 13 memory changed";
  auto store = open();
  EXPECT_EQ(store->getInt("TotalCash"), 100);
  EXPECT_FALSE(store->hasKey("big"));
}

TEST_F(StoreTest, RefusesEmptyKeysAndNaN) {
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setFloat("Volume", 50.0f));
  EXPECT_FALSE(store->setInt("", 1));
  EXPECT_FALSE(store->setFloat("Volume", std::nanf("")));
  // An infinity would be written but skipped as out of range at the next open, so it is refused too.
  EXPECT_FALSE(store->setFloat("Volume", std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(store->setFloat("Volume", -std::numeric_limits<float>::infinity()));
  EXPECT_EQ(store->getFloat("Volume"), 50.0f);
  EXPECT_TRUE(hasErrorContaining("\"Volume\""));
  // Only Volume is left, so neither the empty key nor a refused value added an entry.
  EXPECT_EQ(store->list().size(), 1u);
}

TEST_F(StoreTest, OpenCreatesNestedFoldersAndUsesWal) {
  const auto nested = dir.path() / "a" / "b";
  Store::OpenResult r = Store::open(nested);
  ASSERT_TRUE(r.store) << r.error;
  EXPECT_TRUE(std::filesystem::is_regular_file(nested / "progress.db"));
  r.store.reset();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((nested / "progress.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // WAL mode is recorded in the database file, so a plain connection that never asked for it still
  // reports it.
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(StoreTest, OpenErrorsNameThePathAndTouchNothing) {
  // The store file's name is taken by a folder: not a corrupt store, so nothing is moved.
  std::filesystem::create_directory(dir.path() / "progress.db");
  Store::OpenResult r = Store::open(dir.path());
  EXPECT_FALSE(r.store);
  EXPECT_NE(r.error.find((dir.path() / "progress.db").string()), std::string::npos) << r.error;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "progress.db"));
  // The one entry is the folder made above: no moved file, journal or other leftover beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // The data folder's name is taken by a file.
  const auto blocked = dir.path() / "file";
  std::ofstream(blocked) << "x";
  // The parent is a regular file, so the data folder cannot be created below it.
  r = Store::open(blocked / "quorvane");
  EXPECT_FALSE(r.store);
  EXPECT_NE(r.error.find((blocked / "quorvane").string()), std::string::npos) << r.error;
}

// Runs `check` (which returns 0 when it passes) as a user that file permissions apply to: root ignores
// them, so as root it runs in a child that has dropped to nobody and owns `dir`.
int runUnprivileged(const std::filesystem::path& dir, int (*check)(const std::filesystem::path&)) {
  // An ordinary user is already bound by permissions, so the check runs right here without a
  // child.
  if (geteuid() != 0) return check(dir);
  constexpr uid_t kNobody = 65534;
  const pid_t pid = fork();
  // Negative results cannot be confused with the exit codes of the check or with the setup codes
  // 90 and 91.
  if (pid < 0) return -1;
  if (pid == 0) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (chown(e.path().c_str(), kNobody, kNobody) != 0) _exit(90);
    // The groups have to be dropped before setuid, because after it the process no longer has the
    // right to change them.
    if (chown(dir.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
        setuid(kNobody) != 0) {
      _exit(91);
    }
    _exit(check(dir));
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status);
}

// 0 when the store in `dir` is refused at open with one line naming the file and the reason, and the file
// keeps its bytes.
int refusedAtOpen(const std::filesystem::path& dir, const char* reason) {
  const auto file = dir / "progress.db";
  std::ifstream before(file, std::ios::binary);
  // Read before the open, to be compared with the bytes found after it.
  const std::string bytes((std::istreambuf_iterator<char>(before)), {});
  Store::OpenResult r = Store::open(dir);
  // Each kind of failure returns its own number, since the check may run in a child whose exit
  // code is all that comes back.
  if (r.store) return 1;
  if (r.error.find(file.string()) == std::string::npos || r.error.find(reason) == std::string::npos) return 2;
  if (r.error.find('\n') != std::string::npos) return 3;
  std::ifstream after(file, std::ios::binary);
  if (std::string((std::istreambuf_iterator<char>(after)), {}) != bytes) return 4;
  // A file that merely cannot be written is not corrupt, so no entry with a corrupt name may
  // appear.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find("corrupt") != std::string::npos) return 5;
  return 0;
}

TEST_F(StoreTest, AStoreThatCannotBeWrittenIsRefusedAtOpen) {
  struct Case {
    const char* name;
    std::filesystem::perms filePerms;
    std::filesystem::perms folderPerms;
    int (*check)(const std::filesystem::path&);
  };
  using P = std::filesystem::perms;
  // The second folder can be listed and entered but takes no new files, and WAL mode needs to
  // create its -wal and -shm files beside the database. The lambdas capture nothing, so they
  // convert to the plain function pointer in Case.
  const Case cases[] = {
      {"read-only file in a writable folder", P::owner_read | P::group_read | P::others_read, P::owner_all,
       [](const std::filesystem::path& d) { return refusedAtOpen(d, "read-only"); }},
      {"writable file in a read-only folder", P::owner_read | P::owner_write, P::owner_read | P::owner_exec,
       [](const std::filesystem::path& d) { return refusedAtOpen(d, "not writable"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto data = folder.path() / "data";
    {
      // This store closes at the end of the block, before the permissions change, so it writes its
      // value with full access.
      Store::OpenResult r = Store::open(data);
      ASSERT_TRUE(r.store) << r.error;
      ASSERT_TRUE(r.store->setInt("TotalCash", 700));
    }
    std::filesystem::permissions(data / "progress.db", c.filePerms);
    std::filesystem::permissions(data, c.folderPerms);
    // Others get the right to pass through the outer folder, which stays with its owner; without
    // it the unprivileged child could not reach data inside.
    std::filesystem::permissions(folder.path(), P::owner_all | P::others_exec);
    EXPECT_EQ(runUnprivileged(data, c.check), 0) << "1 opened, 2 message, 3 two lines, 4 file changed, 5 moved aside";
    std::filesystem::permissions(data, P::owner_all);
    EXPECT_EQ(Store::open(data).store->getInt("TotalCash"), 700);
  }
}

TEST_F(StoreTest, InMemoryStoreBehavesLikeTheFileOne) {
  auto store = Store::openInMemory();
  EXPECT_TRUE(store->path().empty());
  EXPECT_TRUE(store->setInt("Gun0", 1));
  EXPECT_TRUE(store->setText("t", "x"));
  EXPECT_FALSE(store->setFloat("f", std::nanf("")));
  EXPECT_EQ(store->getInt("Gun0"), 1);
  EXPECT_EQ(store->getFloat("Gun0"), 0.0f);
  // Gun0 and t make two; the refused NaN left nothing behind.
  EXPECT_EQ(store->list().size(), 2u);
}

TEST(StoreValues, ParseAndFormat) {
  struct Case {
    StoreType type;
    const char* text;
    std::optional<StoreValue> parsed;
  };
  // 2147483648 is one above the int32 maximum and 1e39 is above the float maximum, so both are
  // refused rather than clamped. The whole text has to be the number, which rules out "4x" and the
  // trailing space in "1.5 ". Text takes anything, including the empty string and outer spaces.
  const Case cases[] = {
      {StoreType::Int, "42", StoreValue{42}},
      {StoreType::Int, "-2147483648", StoreValue{std::numeric_limits<int32_t>::min()}},
      {StoreType::Int, "2147483648", std::nullopt},
      {StoreType::Int, "4x", std::nullopt},
      {StoreType::Int, "", std::nullopt},
      {StoreType::Int, "1.0", std::nullopt},
      {StoreType::Float, "0.1", StoreValue{0.1f}},
      {StoreType::Float, "-3", StoreValue{-3.0f}},
      {StoreType::Float, "1e39", std::nullopt},
      {StoreType::Float, "nan", std::nullopt},
      {StoreType::Float, "inf", std::nullopt},
      {StoreType::Float, "1.5 ", std::nullopt},
      {StoreType::Text, "", StoreValue{std::string()}},
      {StoreType::Text, " 42 ", StoreValue{std::string(" 42 ")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::parseStoreValue(c.type, c.text), c.parsed) << engine::storeTypeName(c.type) << " " << c.text;
  }
  // The nearest float to 0.1 is about 0.100000001, so the text must be a short form and not the
  // digits of the widened value.
  EXPECT_EQ(engine::storeValueText(StoreValue{0.1f}), "0.1");
  EXPECT_EQ(engine::storeValueText(StoreValue{-7}), "-7");
  EXPECT_EQ(engine::storeValueText(StoreValue{std::string("a b")}), "a b");
  // Each type's name must parse back to the same type.
  for (StoreType t : {StoreType::Int, StoreType::Float, StoreType::Text}) {
    EXPECT_EQ(engine::parseStoreType(engine::storeTypeName(t)), t);
  }
  EXPECT_FALSE(engine::parseStoreType("string"));
}

TEST(StoreDefaultFolder, FollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied before setenv is called, because changing a variable may invalidate the pointer getenv
  // returned for it.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(engine::defaultDataFolder(), std::filesystem::path("/data/xdg/quorvane"));
  // The XDG rules ask for an absolute path, so a relative value counts as unset and the folder
  // under HOME is used.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(engine::defaultDataFolder(), std::filesystem::path("/home/player/.local/share/quorvane"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::defaultDataFolder(), std::filesystem::path("/home/player/.local/share/quorvane"));

  // The variable was unset just above, so it needs restoring only if it existed before. HOME still
  // has the test's value and must be either restored or removed.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
