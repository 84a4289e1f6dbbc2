// A mission's payout and its unlock are one transaction: a game killed with SIGKILL at any moment leaves both
// keys or neither, never the unlock without the cash.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/store.h"

namespace {

namespace fs = std::filesystem;
namespace keys = game::keys;
constexpr int32_t kPay = 200;

// Runs in the forked child: completes mission after mission through the game's own payout, reporting each.
[[noreturn]] void player(const fs::path& dir, int ackFd) {
  engine::LogSink::setEcho(false);
  engine::Store::OpenResult r = engine::Store::open(dir);
  if (!r.store) _exit(2);
  engine::Prefs::use(r.store.get());
  for (int32_t level = 0;; ++level) {
    if (game::payMissionCompletion(level, kPay) != kPay * (level + 1)) _exit(3);
    if (write(ackFd, &level, sizeof level) != sizeof level) _exit(4);
  }
}

TEST(PayoutCrash, AKillNeverKeepsTheUnlockWithoutTheCash) {
  engine::LogSink::setEcho(false);
  engine::Random rng(20240518);
  constexpr int kRuns = 20;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::string pattern = (fs::temp_directory_path() / "qv-payout-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      player(dir, fds[1]);
    }
    close(fds[1]);
    int32_t lastAck = -1;
    auto drain = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      int32_t buf[256];
      const ssize_t got = read(fds[0], buf, sizeof buf);
      if (got <= 0) return false;
      for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof(int32_t)); ++i) lastAck = buf[i];
      return true;
    };
    // Kill after a random number of payouts plus a random fraction of a millisecond or so, so kills land at
    // every point of a payout's commit, whatever this machine's speed.
    const int32_t payoutsBeforeKill = rng.range(1, 30);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lastAck < payoutsBeforeKill && std::chrono::steady_clock::now() < giveUp) drain(100);
    ASSERT_GE(lastAck, payoutsBeforeKill) << "the player made no progress";
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng.range(0, 2000));
    while (std::chrono::steady_clock::now() < until) drain(0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the player exited early with status " << WEXITSTATUS(status);
    while (drain(0)) {
    }
    close(fds[0]);

    engine::Store::OpenResult r = engine::Store::open(dir);
    ASSERT_TRUE(r.store) << r.error;
    const int32_t unlocked = r.store->getInt(keys::kLevelUnlocked);
    // Every acknowledged payout is there, and the one in flight is there whole or not at all.
    EXPECT_TRUE(unlocked == lastAck + 1 || unlocked == lastAck + 2) << unlocked << " after " << lastAck;
    EXPECT_EQ(r.store->getInt(keys::kTotalCash), kPay * unlocked);
    r.store.reset();
    fs::remove_all(dir);
  }
}

}  // namespace
