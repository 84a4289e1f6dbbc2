// The saved progress under hostile conditions, on the real executable and the real store: two processes on one
// data folder, another program holding the file's write lock, a read-only file, a table of the wrong shape and a
// file size limit. None of them crashes, hangs or silently loses a value; each failure is one line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_quorvane.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Output;
using qvtest::runQuorvane;

struct StoreCli : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = qvtest::freshTempFolder("qv_store_cli_");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  fs::path data() const { return dir / "data"; }
  std::string dataArg() const { return " --data-dir " + data().string(); }
  nlohmann::json report(const fs::path& file) const { return qvtest::readReport(file); }
  static int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

// A game started in the background on the given data folder, killed when the test is done with it.
class BackgroundGame {
 public:
  explicit BackgroundGame(const fs::path& data) : lockFile_(data / "quorvane.lock") {
    pid_ = fork();
    if (pid_ == 0) {
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      // Long enough to outlast the test whatever the machine's speed; the test kills it.
      execl(QUORVANE_BIN, QUORVANE_BIN, "play", "--headless", "--seconds", "1000000", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~BackgroundGame() { stop(); }

  // True once the game holds the folder's lock (it writes its process id into the lock file after locking).
  bool waitForLock() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(lockFile_);
      std::string pid;
      if (in >> pid && pid == std::to_string(pid_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  pid_t pid() const { return pid_; }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  fs::path lockFile_;
  pid_t pid_ = -1;
};

TEST_F(StoreCli, OneGamePerDataFolderAndNoSetThatTheRunningGameWouldOverwrite) {
  ASSERT_EQ(runQuorvane("prefs set TotalCash int 100" + dataArg()).code, 0);
  // The ladder of timed rewards is done, so the menu the game reaches pays nothing into TotalCash.
  ASSERT_EQ(runQuorvane("prefs set totalRewardGet int 7" + dataArg()).code, 0);
  BackgroundGame game(data());
  ASSERT_GT(game.pid(), 0);
  ASSERT_TRUE(game.waitForLock());

  const std::string pid = std::to_string(game.pid());
  struct Case {
    std::string args;
    int code;
  };
  const Case refused[] = {
      {"play --headless --bot --mode mission --level 0 --seconds 60", 1},
      {"prefs set TotalCash int 5000", 1},
  };
  for (const Case& c : refused) {
    const Output o = runQuorvane(c.args + dataArg());
    EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.text;
    EXPECT_EQ(lines(o.text), 1) << c.args << "\n" << o.text;
    EXPECT_NE(o.text.find("in use by another running game (process " + pid + ")"), std::string::npos) << o.text;
  }
  // Reading while the game runs is harmless, and sees the value the refused set did not change.
  const Output get = runQuorvane("prefs get TotalCash" + dataArg());
  EXPECT_EQ(get.code, 0) << get.text;
  EXPECT_EQ(get.text, "100\n");

  // A killed game leaves no stale lock: the kernel drops it with the process.
  game.stop();
  ASSERT_EQ(runQuorvane("prefs set TotalCash int 5000" + dataArg()).code, 0);
  const fs::path r = dir / "r.json";
  const Output o = runQuorvane("play --headless --bot --mode mission --level 0 --seconds 60" + dataArg() +
                               " --report " + r.string());
  ASSERT_EQ(o.code, 0) << o.text;
  EXPECT_EQ(report(r)["prefs"]["TotalCash"]["value"], 5200);
  EXPECT_EQ(runQuorvane("prefs get TotalCash" + dataArg()).text, "5200\n");
}

// Another connection holding the write lock, as another program on the same file would.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(StoreCli, WritesThatMeetAnotherProgramsLockAreKeptAndNamedNeverDropped) {
  ASSERT_EQ(runQuorvane("prefs set TotalCash int 100" + dataArg()).code, 0);
  const fs::path r = dir / "r.json";
  {
    WriteLock lock(data() / "progress.db");
    const Output o = runQuorvane("play --headless --bot --mode mission --level 0 --seconds 60" + dataArg() +
                                 " --report " + r.string());
    // The match is won and paid in memory; the run ends by naming what could not reach the disk.
    EXPECT_EQ(o.code, 1) << o.text;
    const std::string last = o.text.substr(o.text.rfind("quorvane: "));
    EXPECT_EQ(lines(last), 1) << last;
    EXPECT_NE(last.find("\"TotalCash\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"LevelUnlocked\""), std::string::npos) << last;
    EXPECT_NE(last.find("locked"), std::string::npos) << last;
    EXPECT_EQ(runQuorvane("prefs get TotalCash" + dataArg()).text, "100\n");  // the file never saw the payout
  }
  const nlohmann::json j = report(r);
  EXPECT_EQ(j["prefs"]["TotalCash"]["value"], 300);
  const std::vector<std::string> unsaved = j["unsaved"].get<std::vector<std::string>>();
  for (const char* key : {"GameMode", "LevelUnlocked", "SelectedLevel", "TotalCash"})
    EXPECT_NE(std::find(unsaved.begin(), unsaved.end(), key), unsaved.end()) << key;
  int waiting = 0;
  for (const std::string& line : j["log"].get<std::vector<std::string>>())
    waiting += line.find("kept in memory") != std::string::npos;
  EXPECT_EQ(waiting, static_cast<int>(unsaved.size()));  // each key said so once, not once per retry

  // Without the lock the same run saves everything and reports nothing unsaved.
  const Output again = runQuorvane("play --headless --bot --mode mission --level 0 --seconds 60" + dataArg() +
                                   " --report " + r.string());
  ASSERT_EQ(again.code, 0) << again.text;
  EXPECT_TRUE(report(r)["unsaved"].empty());
  EXPECT_EQ(runQuorvane("prefs get TotalCash" + dataArg()).text, "300\n");
}

TEST_F(StoreCli, AStoreThatCannotBeWrittenIsRefusedAtOpen) {
  ASSERT_EQ(runQuorvane("prefs set TotalCash int 700" + dataArg()).code, 0);
  fs::permissions(data() / "progress.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root ignores file permissions, so as root the game runs as nobody, who owns the folder.
  std::string asUser;
  if (geteuid() == 0) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    for (const fs::path& p : {data(), data() / "progress.db", data() / "quorvane.lock"})
      ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    asUser = "HOME=" + dir.string() + " setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  for (const char* args :
       {"play --headless --bot --mode mission --level 0 --seconds 60", "prefs set TotalCash int 1"}) {
    const Output o = runQuorvane(std::string(args) + dataArg(), asUser);
    EXPECT_EQ(o.code, 1) << args << "\n" << o.text;
    EXPECT_EQ(lines(o.text), 1) << args << "\n" << o.text;
    EXPECT_NE(o.text.find((data() / "progress.db").string() + ": the file is read-only"), std::string::npos) << o.text;
  }
  fs::permissions(data() / "progress.db", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(runQuorvane("prefs get TotalCash" + dataArg(), asUser).text, "700\n");
}

TEST_F(StoreCli, ATableOfTheWrongShapeIsMovedAsideAndTheGamePlaysOnAFreshStore) {
  fs::create_directories(data());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data() / "progress.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE kv(key TEXT NOT NULL, type INTEGER NOT NULL, value ANY) STRICT;"
                         "INSERT INTO kv VALUES('TotalCash', 1, 5000);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  const fs::path r = dir / "r.json";
  const Output o = runQuorvane("play --headless --bot --mode mission --level 0 --seconds 60" + dataArg() +
                               " --report " + r.string());
  ASSERT_EQ(o.code, 0) << o.text;
  const nlohmann::json j = report(r);
  EXPECT_EQ(j["prefs"]["TotalCash"]["value"], 200);
  int moved = 0;
  for (const std::string& line : j["log"].get<std::vector<std::string>>())
    moved += line.find("is not a usable database (table kv has the columns") != std::string::npos;
  EXPECT_EQ(moved, 1);
  int aside = 0;
  for (const auto& e : fs::directory_iterator(data()))
    aside += e.path().filename().string().starts_with("progress.db.corrupt-");
  EXPECT_EQ(aside, 1);
}

TEST_F(StoreCli, AFileSizeLimitIsAWriteErrorWithOneLineNotASignal) {
  ASSERT_EQ(runQuorvane("prefs set TotalCash int 700" + dataArg()).code, 0);
  struct Case {
    const char* what;
    int limitBytes;
    std::string args;
    const char* says;
  };
  const Case cases[] = {
      // Too small for SQLite's shared-memory file: the store cannot even be opened.
      {"open", 8192, "play --headless --bot --mode mission --level 0 --seconds 60", "cannot open the store"},
      // Enough to open, not enough for a 64 KB value.
      {"write", 32768, "prefs set Big text " + std::string(65536, 'x'), "could not store key \"Big\""},
  };
  for (const Case& c : cases) {
    const Output o = runQuorvane(c.args + dataArg(), "prlimit --fsize=" + std::to_string(c.limitBytes));
    EXPECT_EQ(o.code, 1) << c.what << "\n" << o.text.substr(0, 400);  // -1 would be a death by signal
    EXPECT_EQ(lines(o.text), 1) << c.what << "\n" << o.text.substr(0, 400);
    EXPECT_NE(o.text.find(c.says), std::string::npos) << c.what << "\n" << o.text.substr(0, 400);
  }
  EXPECT_EQ(runQuorvane("prefs list" + dataArg()).text, "TotalCash\tint\t700\n");
}

}  // namespace
