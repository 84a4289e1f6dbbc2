// A writer killed with SIGKILL at a random moment never loses a set it had acknowledged, nor the file's integrity.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>

#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/store/store.h"
#include "tests/platform/engine/store/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreValue;

// The writer's n-th set (n from 1): which key it writes and the value it gives it. Kinds and keys rotate
// so every type is written and keys are overwritten many times.
std::string keyOf(int32_t n) {
  switch (n % 3) {
    case 0:
      return "n" + std::to_string(n % 7);
    case 1:
      return "t" + std::to_string(n % 5);
    default:
      return "f" + std::to_string(n % 4);
  }
}

StoreValue valueOf(int32_t n) {
  switch (n % 3) {
    case 0:
      return StoreValue{n};
    case 1:
      return StoreValue{"v" + std::to_string(n) + " it's \"done\""};
    default:
      return StoreValue{static_cast<float>(n) * 0.25f};
  }
}

// Runs in the forked child: sets values one by one and reports each finished set on the pipe.
[[noreturn]] void writer(const fs::path& dir, int ackFd) {
  engine::LogSink::setEcho(false);
  Store::OpenResult r = Store::open(dir);
  if (!r.store) _exit(2);
  for (int32_t n = 1;; ++n) {
    if (!r.store->set(keyOf(n), valueOf(n))) _exit(3);
    if (write(ackFd, &n, sizeof n) != sizeof n) _exit(4);
  }
}

std::string integrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  sqlite3_stmt* stmt = nullptr;
  std::string result = "no result";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  } else {
    result = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

TEST(StoreCrash, KilledWriterKeepsEveryAcknowledgedSet) {
  engine::LogSink::setEcho(false);
  engine::Random rng(20240517);
  constexpr int kRuns = 20;
  int64_t totalAcks = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    engine::testing::TempFolder dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writer(dir.path(), fds[1]);
    }
    close(fds[1]);

    // Collect acknowledgements while waiting, so the pipe never fills and blocks the writer.
    int32_t lastAck = 0;
    auto drain = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      int32_t buf[256];
      const ssize_t got = read(fds[0], buf, sizeof buf);
      if (got <= 0) return false;
      // Acknowledgements are written whole (4 bytes, below PIPE_BUF), so reads never split one.
      for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof(int32_t)); ++i) {
        EXPECT_EQ(buf[i], lastAck + 1);
        lastAck = buf[i];
      }
      return true;
    };
    // Kill at a random moment after a random number of acknowledged sets, so every kill lands while
    // writes are going on however fast or slow this machine is (sanitizers, a loaded CI box).
    const int32_t ackedBeforeKill = rng.range(1, 40);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lastAck < ackedBeforeKill && std::chrono::steady_clock::now() < giveUp) drain(100);
    ASSERT_GE(lastAck, ackedBeforeKill) << "the writer made no progress";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(rng.range(0, 20));
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      drain(static_cast<int>(left.count()) + 1);
    }
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited early with status " << WEXITSTATUS(status);
    while (drain(0)) {
    }
    close(fds[0]);
    totalAcks += lastAck;

    const fs::path file = dir.path() / "progress.db";
    if (fs::exists(file)) {
      EXPECT_EQ(integrityCheck(file), "ok");
    }

    engine::LogSink::clear();
    Store::OpenResult r = Store::open(dir.path());
    ASSERT_TRUE(r.store) << r.error;
    EXPECT_TRUE(engine::LogSink::entries().empty()) << engine::LogSink::entries().front().text;

    // Each key holds its last acknowledged value, or the value of the one set in flight at the kill.
    std::map<std::string, int32_t> lastWrite;
    for (int32_t n = 1; n <= lastAck; ++n) lastWrite[keyOf(n)] = n;
    const int32_t inFlight = lastAck + 1;
    for (const auto& [key, n] : lastWrite) {
      const std::optional<StoreValue> got = r.store->find(key);
      const bool ok = got == valueOf(n) || (keyOf(inFlight) == key && got == valueOf(inFlight));
      EXPECT_TRUE(ok) << key << " last acknowledged set " << n << " got "
                      << (got ? engine::storeValueText(*got) : "<absent>");
    }
    for (const engine::StoreEntry& e : r.store->list()) {
      EXPECT_TRUE(lastWrite.count(e.key) || (keyOf(inFlight) == e.key && e.value == valueOf(inFlight)))
          << "unexpected key " << e.key;
    }
  }
  EXPECT_GE(totalAcks, kRuns);
}

}  // namespace
